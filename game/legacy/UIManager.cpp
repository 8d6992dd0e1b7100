/*
 * Drives the glider mode's screens and the cover that hides scene changes. Start fills the texts
 * from saved values, and the buttons pass on to the level loader, the glider or the countdown,
 * which is what sets the game state to InGame. While enabled, the HUD listens to the scene
 * loader's two events and fades the cover; the static busy flag is raised for the length of each
 * fade, and the loader's routines wait on it. Whatever path ends a fade must therefore lower the
 * flag.
 */
#include "game/legacy/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/timing/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/legacy/LoadNextLevel.h"
#include "game/legacy/PlayerMovement.h"
#include "game/legacy/SceneManagerScript.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "game/services/AdService.h"

#include <string>

engine::Ref<UIManager> UIManager::instance;
bool UIManager::busy = false;
std::int32_t UIManager::AdNum = 0;
bool UIManager::onlyOnce = true;

namespace {

// Reaches the game object through its component and ignores a null one, so unassigned screen parts
// are left out.
void Show(engine::Component* component)
{
    if (component)
        component->gameObject().SetActive(true);
}

} // namespace

void UIManager::Start()
{
    if (instance)
        engine::Destroy(&gameObject());
    else
        instance = this;
    if (BG)
        ImageAlphaSet(*BG, 0.0f);
    ChangeCoinText(PlayerPrefs::GetInt(PrefKeys::coin, PrefKeys::coinWhenMissing));
    if (levelNoText)
        levelNoText->text = "LEVEL " + std::to_string(PlayerPrefs::GetInt(PrefKeys::levelNum, PrefKeys::levelNumWhenMissing));
    popUpNum = PlayerPrefs::GetInt(PrefKeys::LevelNumber, PrefKeys::LevelNumberWhenMissing);
    // Shows at 4, 7, 10 and so on. The first test keeps it away at 1, which also leaves a
    // remainder of 1.
    if (popUpNum > 1 && popUpNum % 3 == 1 && popUpPanel)
        popUpPanel->SetActive(true);
    // The flag is static and so outlasts the scene: the call toggles, and a second one from the
    // next HUD would flip the banner back.
    if (onlyOnce) {
        if (AdService::instance)
            AdService::instance->ToggleBannerVisibility();
        onlyOnce = false;
    }
    // Ads are requested as the level's HUD starts, well before ShowAdsNow asks for an interstitial
    // at its end.
    if (AdService::instance) {
        AdService::instance->LoadInterstitial();
        AdService::instance->LoadRewardedAd();
    }
}

void UIManager::OnEnable()
{
    // The listeners capture this object, so their ids are kept and OnDisable must remove both
    // before the HUD goes away.
    startListener = SceneManagerScript::startSceneChange.AddListener([this] { BGFadeIn(); });
    endListener = SceneManagerScript::endSceneChange.AddListener([this] { BGFadeOut(); });
}

void UIManager::OnDisable()
{
    SceneManagerScript::startSceneChange.RemoveListener(startListener);
    SceneManagerScript::endSceneChange.RemoveListener(endListener);
    // A fade cut short with its HUD would hold the loader for ever.
    if (fadeTween && engine::Tween::IsTweening(fadeTween)) {
        engine::Tween::Cancel(fadeTween);
        busy = false;
    }
    // Zero stands for no fade, so a HUD enabled again doesn't cancel an old tween.
    fadeTween = 0;
}

void UIManager::StartButton()
{
    if (startPanel)
        startPanel->SetActive(false);
    StartCoroutine(StartTheCountdown());
}

engine::Routine UIManager::StartTheCountdown()
{
    if (countDown)
        countDown->SetActive(true);
    co_await engine::Wait(3.0f);
    // The glider stands still until this line, since its physics steps run only in InGame. The
    // joystick appears right after.
    SceneManagerScript::gameState = GameStateEnum::InGame;
    if (countDown)
        countDown->SetActive(false);
    if (joystick)
        joystick->SetActive(true);
}

void UIManager::NextButton()
{
    // The number is raised before the load is requested, so a HUD that starts with the next level
    // reads the new value: 7 is stored as 8.
    PlayerPrefs::SetInt(PrefKeys::levelNum, PlayerPrefs::GetInt(PrefKeys::levelNum, PrefKeys::levelNumWhenMissing) + 1);
    if (LoadNextLevel::instance)
        LoadNextLevel::instance->LoadLevel();
}

void UIManager::RestartButton()
{
    if (LoadNextLevel::instance)
        LoadNextLevel::instance->RestartLevel();
}

void UIManager::CharacterButton(int characterNo)
{
    // Buttons count from 1 and the character list from 0, so button 1 selects entry 0.
    atCharacter = characterNo - 1;
    if (PlayerMovement::instance)
        PlayerMovement::instance->ChangePlayer(characterNo - 1);
}

void UIManager::ContinueButtonClicked()
{
    if (popUpPanel)
        popUpPanel->SetActive(false);
}

void UIManager::TurnOnUISuccess()
{
    Show(BG.get());
    Show(levelComplete.get());
    Show(nextButton.get());
    ShowAdsNow();
}

void UIManager::TurnOnUIFail()
{
    Show(BG.get());
    Show(redoButton.get());
    Show(levelFail.get());
    ShowAdsNow();
}

void UIManager::ChangeCoinText(int value)
{
    if (coinText)
        coinText->text = std::to_string(value);
}

void UIManager::BGFadeIn() { Fade(1.0f); }
void UIManager::BGFadeOut() { Fade(0.0f); }

void UIManager::Fade(float alpha)
{
    // Raised before anything else, since the loader tests it straight after its event. Without a
    // cover image it is lowered again at once, and the loader goes on without a fade.
    busy = true;
    if (!BG) {
        busy = false;
        return;
    }
    if (fadeTween)
        engine::Tween::Cancel(fadeTween); // the newer fade decides where the cover ends
    // Without shared values the fade gets a length of zero.
    const float seconds = values ? values->fadeTime : 0.0f;
    // The callback touches only the static flag and captures nothing, so it doesn't depend on this
    // object. The id is kept so that a newer fade or OnDisable can cancel this one.
    fadeTween = engine::Tween::Alpha(gameObject(), *BG, alpha, seconds).SetOnComplete([] { busy = false; }).id();
}

void UIManager::Init()
{
    // Shrinks the end-screen parts to nothing without deactivating them; unassigned ones are
    // skipped.
    for (engine::UiRect* rect : {nextButton.get(), redoButton.get(), levelComplete.get(), levelFail.get()})
        if (rect)
            SetUIScale(*rect, engine::Vector3::zero());
}

void UIManager::SetUIScale(engine::UiRect& rectTransform, const engine::Vector3& scale)
{
    rectTransform.transform().SetLocalScale(scale);
}

void UIManager::ImageAlphaSet(engine::Image& img, float alpha) { img.SetAlpha(alpha); }

void UIManager::ShowAdsNow()
{
    // Below 2 no ad is shown and the count doesn't move.
    if (popUpNum < 2)
        return;
    // The count goes up on both branches. From 0 to 3 an ad is requested each time, 4 is skipped,
    // 5 to 7 request again and 8 is skipped. The first test is what lets 0 through, although 0 % 4
    // is 0.
    if (AdNum < 2 || AdNum % 4 != 0) {
        AdNum += 1;
        if (AdService::instance)
            AdService::instance->ShowInterstitial();
    } else {
        AdNum += 1;
    }
}
