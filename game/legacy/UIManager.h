#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "game/legacy/UIValues.h"

#include <cstdint>

namespace engine {
class GameObject;
class Image;
class Text;
class UiRect;
} // namespace engine

// The glider mode's HUD: start panel and countdown, coins and level, the pop-up every third level, the win
// and fail screens, interstitials at their cadence, character buttons and the cover that fades around the
// loader's scene changes.
class UIManager final : public engine::Behaviour {
public:
    static engine::Ref<UIManager> instance;
    static bool busy; // a cover fade is running: the loader waits for it
    static std::int32_t AdNum;
    static bool onlyOnce;
    static bool Busy() { return busy; }

    UIValuesPtr values;
    engine::Ref<engine::Image> BG;
    engine::Ref<engine::UiRect> levelComplete;
    engine::Ref<engine::UiRect> levelFail;
    engine::Ref<engine::UiRect> nextButton;
    engine::Ref<engine::UiRect> redoButton;
    engine::Ref<engine::GameObject> startPanel;
    engine::Ref<engine::GameObject> countDown;
    engine::Ref<engine::GameObject> joystick;
    engine::Ref<engine::Text> coinText;
    engine::Ref<engine::Text> levelNoText;
    engine::Ref<engine::GameObject> popUpPanel;

    std::int32_t atCharacter = 0;
    std::int32_t popUpNum = 0;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void StartButton();
    void NextButton();
    void RestartButton();
    void CharacterButton(int characterNo);
    void ContinueButtonClicked();
    void TurnOnUISuccess();
    void TurnOnUIFail();
    void ChangeCoinText(int value);
    void BGFadeIn();
    void BGFadeOut();
    void Init();
    void SetUIScale(engine::UiRect& rectTransform, const engine::Vector3& scale);
    void ImageAlphaSet(engine::Image& img, float alpha);
    void ShowAdsNow();

private:
    engine::Routine StartTheCountdown();
    void Fade(float alpha);

    int startListener = 0;
    int endListener = 0;
    int fadeTween = 0;
};
