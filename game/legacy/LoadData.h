#pragma once
#include "engine/core/Behaviour.h"

#include <cstdint>

// The loader scene's resume: 3 s after its first frame it opens the level saved last time.
class LoadData final : public engine::Behaviour {
public:
    std::int32_t sceneIndex = 0;

    void Start() override;
    void NowPlay();
    void LoadSavedData();
};
