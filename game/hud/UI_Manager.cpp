#include "game/hud/UI_Manager.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/timing/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/CoinSum.h"
#include "game/progress/GateCoins.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "game/race/CameraManager.h"
#include "game/race/GameManager.h"
#include "game/services/HapticsService.h"
#include "platform/WebLinks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

engine::Ref<UI_Manager> UI_Manager::instance;

namespace {

constexpr float kCountdownDelay = 0.5f;   // scaled seconds from the scene's start to the countdown graphic
constexpr float kCountdownLength = 3.0f;  // scaled seconds from the graphic to the start
constexpr float kAirTimeForPulse = 2.0f;  // seconds of a jump that fill the gauge
constexpr float kPulseHalfCycle = 0.3f;
constexpr int kLastStage = 9;

void Show(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

// Whole seconds of the planet's air time, which comes from the store and may hold any float: held within
// what an int can show (a cast past it is undefined and shows a large negative number).
int WholeSeconds(float seconds)
{
    if (std::isnan(seconds))
        return 0;
    const double whole = std::trunc(static_cast<double>(seconds));
    return static_cast<int>(std::clamp(whole, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

void SetPhysicsStepForScale(float scale)
{
    engine::Time::SetTimeScale(scale);
    // The step shrinks with the scale, so physics keeps the same number of steps per real second:
    // 0.02 at a scale of 1, 0.01 at 0.5.
    engine::Time::SetFixedDeltaTime(0.02f * engine::Time::timeScale());
}

} // namespace

void UI_Manager::Awake()
{
    instance = this;
    engine::Engine& e = gameObject().engine();
    if (levelIndicator)
        levelIndicator->SetText(e.scenes().GetActiveScene().name());
    rateUsURLPlayStore = e.settings().GetString("links.storePage", rateUsURLPlayStore);
}

void UI_Manager::Start()
{
    SetGameplayUi(false);
    Show(failUI, false);
    Show(pauseUI, false);
    ShowCountDown();

    // A run that ended between a gate and its pallet still owes the gate's coins.
    GateCoins::Settle();
    if (!PlayerPrefs::HasKey(PrefKeys::Coins))
        PlayerPrefs::SetInt(PrefKeys::Coins, 0);
    coins = PlayerPrefs::GetInt(PrefKeys::Coins, PrefKeys::CoinsWhenMissing);

    if (GameManager::instance && PrefKeys::HasPlanetKeys(GameManager::instance->levelType)) {
        const std::string key = PrefKeys::CheckPointKey(GameManager::instance->levelType);
        // The race starts a stored stage outside 0..9 at the nearest one; the counter shows that stage.
        currentCheckPoint = std::clamp(PlayerPrefs::GetInt(key, PrefKeys::CurrentCheckPointWhenMissing), 0, kLastStage);
    }
}

void UI_Manager::FixedUpdate()
{
    if (coinCounter)
        coinCounter->SetText(std::to_string(CoinSum::Add(coins, collectedCoins)));
    if (levelCounter)
        levelCounter->SetText(std::to_string(currentCheckPoint + 1));
}

void UI_Manager::ShowCountDown()
{
    EnableGameplayUi();
    engine::Tween::DelayedCall(gameObject(), kCountdownDelay, [this] { EnableCountDown(); });
    // Counted from this call, not from the graphic: 0.5 + 3.0 puts the start at 3.5 scaled
    // seconds. GameManager is looked up when the timer fires.
    engine::Tween::DelayedCall(gameObject(), kCountdownDelay + kCountdownLength, [] {
        if (GameManager::instance)
            GameManager::instance->StartGame();
    });
}

void UI_Manager::EnableCountDown()
{
    if (!levelStartCountdown)
        return;
    levelStartCountdown->SetActive(true);
    // Shown again while still up (a respawn during the last count), it starts over.
    if (auto* animator = levelStartCountdown->GetComponent<engine::Animator>()) {
        const auto& controller = animator->runtimeAnimatorController;
        if (controller && !controller->states.empty())
            animator->Play(controller->states[static_cast<size_t>(controller->defaultState)].name);
    }
}

void UI_Manager::DisableCountDown()
{
    Show(levelStartCountdown, false);
}

void UI_Manager::EnableGameplayUi()
{
    // Takes the countdown graphic down as well, so a caller that wants both must show the graphic
    // afterwards, as ShowCountDown does through its timer.
    DisableCountDown();
    SetGameplayUi(true);
}

void UI_Manager::DisableGameplayUi()
{
    SetGameplayUi(false);
}

void UI_Manager::SetGameplayUi(bool shown)
{
    for (const auto& object : gameplayUi)
        Show(object, shown);
}

void UI_Manager::IncreseCoinCount()
{
    collectedCoins = CoinSum::Add(collectedCoins, 1);
}

void UI_Manager::UpdateProgressBar(float val)
{
    if (progressbarFill)
        progressbarFill->fillAmount = val;
}

void UI_Manager::UpdateAirTime(float airTime, float totalAirTime)
{
    if (airTimeIndicator)
        airTimeIndicator->SetText("Air Time : " + std::to_string(WholeSeconds(totalAirTime)));
    if (!airTimeCounter)
        return;
    airTimeCounter->fillAmount = engine::Mathf::Clamp01(airTime / kAirTimeForPulse);
    if (airTime > kAirTimeForPulse && !isAirTimeStrobing) {
        isAirTimeStrobing = true;
        HapticsService::Vibrate(HapticFeedback::mediumImpact);
        airTimeTween = engine::Tween::Scale(airTimeCounter->gameObject(), engine::Vector3::one() * airTimePulseScale,
                                            kPulseHalfCycle)
                           .SetLoopPingPong()
                           .id();
    }
}

void UI_Manager::CancelAirTime()
{
    if (!engine::Tween::IsTweening(airTimeTween))
        return;
    engine::Tween::Cancel(airTimeTween);
    // The pulse can be stopped at any size between 1 and 1.25, so the scale is put back by hand.
    if (airTimeCounter)
        airTimeCounter->transform().SetLocalScale(engine::Vector3::one());
    isAirTimeStrobing = false;
}

void UI_Manager::Pause()
{
    EnablePauseUI();
    SetGameplayUi(false);
    // The physics step is left as it is: no step runs at a scale of 0 anyway.
    engine::Time::SetTimeScale(0.0f);
}

void UI_Manager::Resume()
{
    engine::Debug::Log("Res");
    SetPhysicsStepForScale(1.0f);
    DisablePauseUI();
    EnableGameplayUi();
}

void UI_Manager::EnablePauseUI()
{
    // Time keeps running here; only Pause stops it.
    SetGameplayUi(false);
    Show(pauseUI, true);
}

void UI_Manager::DisablePauseUI() { Show(pauseUI, false); }
void UI_Manager::EnableWelcomeUI() { Show(welcomeUI, true); }
void UI_Manager::DisableWelcomeUI() { Show(welcomeUI, false); }
void UI_Manager::ShowTutorial() { Show(tutorial, true); }
void UI_Manager::DisableTutorial() { Show(tutorial, false); }

void UI_Manager::RederectToRateUs()
{
    WebLinks::Open(rateUsURLPlayStore);
}

void UI_Manager::Quit()
{
    gameObject().engine().Quit();
}
