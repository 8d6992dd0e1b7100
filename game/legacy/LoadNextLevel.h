#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace engine {
class Text;
}

// In every level scene: shows the level count, goes on to the next scene on a win, replays on a failure,
// saves where the player is and reports each level's start and end to analytics.
class LoadNextLevel final : public engine::Behaviour {
public:
    static engine::Ref<LoadNextLevel> instance; // the first registered one stays
    static std::int32_t LevelCount;

    engine::Ref<engine::Text> levelNumberText;

    void Awake() override;
    void Start() override;

    void LoadLevel();
    void RestartLevel();
    void UpdateLevelCount();
    void SaveData(std::int32_t buildIndex);
};
