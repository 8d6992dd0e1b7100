#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace engine {
class GameObject;
class Image;
} // namespace engine

class LevelShowCaseManager;

// Pages the planets of the menu and starts the one on show: fades to black, loads its race scene in the
// background and fades back in over it. Its object (with the fade) outlives the menu scene.
class LevelSelector final : public engine::Behaviour {
public:
    static engine::Ref<LevelSelector> instance; // the selector created last

    engine::Ref<engine::GameObject> levelSelectPanel;
    engine::Ref<engine::GameObject> generalSettingPanel;
    engine::Ref<engine::GameObject> coinPanel;
    engine::Ref<engine::Image> fadeBG; // under this object, so that it survives the load
    engine::Ref<LevelShowCaseManager> levelShowCaseManager;
    std::int32_t selectedLevel = 0;

    void Awake() override;
    void Start() override;

    void ShowNextLevel();
    void ShowPreviousLevel();
    void PlayLevel();
    engine::Routine LoadSceneOperation(std::int32_t levelNo);

    // Fading out, loading or fading in.
    bool busy() const { return fading; }

private:
    void SetFade(float alpha);
    void FadeIn();
    void TellMenu();
    bool fading = false;
};
