#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

// The race scene's screens: the in-race display (coins, stage, scene name, progress bar, air-time gauge),
// the start countdown that starts the race, pause and resume, the welcome and tutorial panels, and the
// result screens.
class UI_Manager final : public engine::Behaviour {
public:
    static engine::Ref<UI_Manager> instance;

    std::vector<engine::Ref<engine::GameObject>> gameplayUi; // shown and hidden together
    engine::Ref<engine::GameObject> levelStartCountdown;     // plays its animation when shown
    engine::Ref<engine::GameObject> pauseUI;
    engine::Ref<engine::GameObject> welcomeUI;
    engine::Ref<engine::GameObject> tutorial;
    engine::Ref<engine::Text> levelIndicator;
    engine::Ref<engine::Text> coinCounter;
    engine::Ref<engine::Text> levelCounter;
    engine::Ref<engine::Text> airTimeIndicator;
    engine::Ref<engine::Image> airTimeCounter;
    engine::Ref<engine::Image> progressbarFill;
    engine::Ref<engine::GameObject> failUI;
    engine::Ref<engine::GameObject> winUI;
    engine::Ref<engine::GameObject> rewardPallet;
    engine::Ref<engine::GameObject> replayBtn;
    engine::Ref<engine::GameObject> zelmoaChallange;
    std::vector<engine::Ref<engine::GameObject>> noThanksButtons;
    std::vector<engine::Ref<engine::GameObject>> claimButton;
    std::vector<engine::Ref<engine::GameObject>> zelmoaChallangeImages;
    engine::Ref<engine::Text> QuateUiOnWin;
    engine::Ref<engine::Text> QuateUiOnFail;
    std::vector<std::string> quatesWin;
    std::vector<std::string> quatesFail;
    std::int32_t maxLevels = 0;
    std::int32_t planetUnlockIndex = 0;
    // The scale the air-time gauge pulses to once a jump passes two seconds; 1 keeps it still.
    float airTimePulseScale = 1.25f;

    // The game's store page; the settings file's "links.storePage" replaces it when present.
    std::string rateUsURLPlayStore = "https://play.google.com/store/apps/details?id=games.downhill.race";

    std::int32_t coins = 0;
    std::int32_t collectedCoins = 0;
    std::int32_t currentCheckPoint = 0;
    bool isAirTimeStrobing = false;
    std::int32_t airTimeTween = 0;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void ShowCountDown();
    void EnableCountDown();
    void DisableCountDown();
    void EnableGameplayUi();
    void DisableGameplayUi();
    void IncreseCoinCount();
    void UpdateProgressBar(float val);
    void UpdateAirTime(float airTime, float totalAirTime);
    void CancelAirTime();
    void Pause();
    void Resume();
    void EnablePauseUI();
    void DisablePauseUI();
    void EnableWelcomeUI();
    void DisableWelcomeUI();
    void ShowTutorial();
    void DisableTutorial();
    void RederectToRateUs();
    void Quit();

    // Result screens.
    void EnableRewardPallet();
    void DisableRewardPallet();
    void EnableFailUI();
    void DisableFailUI();
    void EnableWinUI();
    void DisablewinUI();
    // Stores multiplier × (coins + collectedCoins) under "Coins".
    void SaveCoins(int multiplier);
    // Back at the last gate passed in this scene; with none, the race starts again at the saved stage.
    void RespawnButtonPressed();
    // False asks for a rewarded skip; true grants it.
    void SkipCheckPoint(bool isDone);
    void CoinMultiplierClaimed(bool canUnlockPlanet);
    void UnloackPlanets(int amount);
    void RestartLevel();
    void RestartLevelWithAd();
    void GoToMainMenu();
    void PlayNextLevel();

private:
    void SetGameplayUi(bool shown);
    void ShowChallenge();
    void SetMeter(engine::GameObject& screen);
};
