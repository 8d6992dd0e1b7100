// The result screens of UI_Manager: the reward pallet at a gate, the fail screen after a crash, the win
// screen at the finish, and the moves between scenes they lead to.
#include "game/hud/UI_Manager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/timing/Tween.h"
#include "engine/ui/Text.h"
#include "game/hud/CoinMeter.h"
#include "game/progress/CoinSum.h"
#include "game/progress/GateCoins.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "game/race/CameraManager.h"
#include "game/race/GameManager.h"
#include "game/services/PurchasingManager.h"
#include "platform/AnalyticsService.h"
#include "platform/Services.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kMainMenuIndex = 1;
constexpr int kLastCheckPoint = 9;
constexpr float kDeclineDelay = 2.0f; // real seconds before the decline buttons show
constexpr float kFreezeDelay = 1.0f;  // real seconds from the pallet to the frozen game, and back

// Level names sent with the level-end event, by planet type; planet 4 has none.
struct LevelNames {
    const char* fail;
    const char* pallet;
    const char* win;
};
constexpr LevelNames kLevelNames[] = {
    {"Green Level", "Green Level : ", "Green Planet"},
    {"Desert Level", "Desert Level : ", "Desert Planet"},
    {"Lava Level", "Lava Level : ", "Lava Planet"},
    {"High Grass Level", "High Grass Level : ", "High Grass Planet"},
    {nullptr, nullptr, nullptr},
    {"Krypto Level", "Krypto Level : ", "Krypto Planet"},
    {"Retro Level", "Retro Level : ", "Retro Planet"},
    {"Candy Level", "Candy Level : ", "Candy Planet"},
    {"Snow Level", "Snow Level : ", "Snow Planet"},
    {"Forest Level", "Forest Level : ", "Forest Planet"},
    {"Water Level", "Water Level : ", "Water Planet"},
};

LevelType Planet()
{
    return GameManager::instance ? GameManager::instance->levelType : LevelType::fallguysLevel;
}

// The planet's row of the table, or null for a planet without one.
const LevelNames* NamesOf(LevelType planet)
{
    const int index = static_cast<int>(planet);
    if (index < 0 || index >= static_cast<int>(std::size(kLevelNames)) || !kLevelNames[index].fail)
        return nullptr;
    return &kLevelNames[index];
}

// The active scene's build index minus 1, in decimal.
std::string SceneNumber(engine::Engine& e)
{
    return std::to_string(e.scenes().GetActiveScene().buildIndex() - 1);
}

void LogLevelEnd(engine::Engine& e, const std::string& levelName, bool success)
{
    platform::Services::Of(e).analytics().LogEvent(
        platform::AnalyticsNames::EventLevelEnd,
        {{platform::AnalyticsNames::ParameterLevelName, levelName},
         {platform::AnalyticsNames::ParameterSuccess, success ? "true" : "false"}});
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& objects)
{
    for (const auto& object : objects)
        Show(object, true);
}

void SetTimeScale(float scale)
{
    engine::Time::SetTimeScale(scale);
    engine::Time::SetFixedDeltaTime(0.02f * scale);
}

// The race's music and wind stop; they come back only with a fresh race scene.
void SilenceRace()
{
    if (!CameraManager::instance)
        return;
    if (CameraManager::instance->ambientMusic)
        CameraManager::instance->ambientMusic->enabled = false;
    if (CameraManager::instance->windMusic)
        CameraManager::instance->windMusic->enabled = false;
}

void ShowQuote(const engine::Ref<engine::Text>& label, const std::vector<std::string>& quotes)
{
    if (!label)
        return;
    label->gameObject().SetActive(true);
    if (!quotes.empty())
        label->SetText(quotes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(quotes.size())))]);
}

// Later, in real time: runs while the game is slowed or frozen.
void Later(float seconds, std::function<void()> call)
{
    engine::Tween::DelayedCall(seconds, std::move(call)).SetIgnoreTimeScale();
}

} // namespace

void UI_Manager::ShowChallenge()
{
    Show(zelmoaChallange, true);
    if (!zelmoaChallangeImages.empty())
        Show(zelmoaChallangeImages[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(zelmoaChallangeImages.size())))],
             true);
}

void UI_Manager::SetMeter(engine::GameObject& screen)
{
    if (CoinMeter* meter = screen.GetComponentInChildren<CoinMeter>(true))
        meter->collectedCoins = collectedCoins;
}

void UI_Manager::EnableRewardPallet()
{
    engine::Engine& e = gameObject().engine();
    SilenceRace();
    if (const LevelNames* names = NamesOf(Planet()))
        LogLevelEnd(e, names->pallet + SceneNumber(e), true);
    ShowChallenge();
    SaveCoins(1);
    engine::Ref<UI_Manager> self = this;
    Later(kDeclineDelay, [self] {
        if (self)
            ShowAll(self->noThanksButtons);
    });
    if (rewardPallet) {
        rewardPallet->SetActive(true);
        SetMeter(*rewardPallet);
    }
    SetGameplayUi(false);
    if (rewardPallet)
        rewardPallet->transform().SetLocalScale(engine::Vector3::one());
    ShowQuote(QuateUiOnWin, quatesWin);
    // The game freezes behind the pallet: no physics step runs until it is closed.
    Later(kFreezeDelay, [] { SetTimeScale(0.0f); });
}

void UI_Manager::DisableRewardPallet()
{
    if (rewardPallet) {
        rewardPallet->transform().SetLocalScale(engine::Vector3::zero());
        rewardPallet->SetActive(false);
    }
    Later(kFreezeDelay, [] { SetTimeScale(1.0f); });
}

void UI_Manager::EnableFailUI()
{
    engine::Engine& e = gameObject().engine();
    SilenceRace();
    ShowChallenge();
    Show(failUI, true);
    if (const LevelNames* names = NamesOf(Planet())) {
        LogLevelEnd(e, names->fail + SceneNumber(e), false);
        const int checkPoint =
            PlayerPrefs::GetInt(PrefKeys::CheckPointKey(Planet()), PrefKeys::CurrentCheckPointWhenMissing);
        // The claim shows exactly while a skip can still raise the checkpoint.
        if (checkPoint <= kLastCheckPoint - 1) {
            ShowAll(claimButton);
            engine::Ref<UI_Manager> self = this;
            Later(kDeclineDelay, [self] {
                if (self)
                    ShowAll(self->noThanksButtons);
            });
        } else {
            Show(replayBtn, true);
        }
    }
    ShowQuote(QuateUiOnFail, quatesFail);
    SetGameplayUi(false);
}

void UI_Manager::DisableFailUI()
{
    Show(failUI, false);
    Show(zelmoaChallange, false);
}

void UI_Manager::EnableWinUI()
{
    engine::Engine& e = gameObject().engine();
    SilenceRace();
    ShowChallenge();
    SaveCoins(1);
    ShowQuote(QuateUiOnWin, quatesWin);
    engine::Ref<UI_Manager> self = this;
    Later(kDeclineDelay, [self] {
        if (self)
            ShowAll(self->noThanksButtons);
    });
    if (winUI) {
        winUI->SetActive(true);
        SetMeter(*winUI);
    }
    if (const LevelNames* names = NamesOf(Planet())) {
        LogLevelEnd(e, names->win, true);
        // The planet starts from its beginning next time.
        PlayerPrefs::SetInt(PrefKeys::CheckPointKey(Planet()), 0);
        PlayerPrefs::SetFloat(PrefKeys::AirTimeKey(Planet()), 0.0f);
    }
    SetGameplayUi(false);
}

void UI_Manager::DisablewinUI()
{
    Show(zelmoaChallange, false);
    Show(winUI, false);
}

void UI_Manager::SaveCoins(int multiplier)
{
    // Both openings pass 1 and `coins` is the balance at the scene's start: a second opening stores the
    // same total, nothing twice.
    PlayerPrefs::SetInt(PrefKeys::Coins, CoinSum::Times(multiplier, CoinSum::Add(coins, collectedCoins)));
    GateCoins::Paid();
}

void UI_Manager::RespawnButtonPressed()
{
    // Both ways on from a gate's pallet reload the scene, so a crash usually comes with no gate passed in
    // this scene: the last gate passed is then the saved stage, and the race starts again there.
    if (GameManager::instance && !GameManager::instance->previousCheckPoint) {
        RestartLevel();
        return;
    }
    if (GameManager::instance)
        GameManager::instance->RepawnToLastCheckPoint();
}

void UI_Manager::SkipCheckPoint(bool isDone)
{
    if (!isDone) {
        if (PurchasingManager::instance)
            PurchasingManager::instance->GetFreeLevelSkip();
        return;
    }
    if (PrefKeys::HasPlanetKeys(Planet())) {
        const std::string key = PrefKeys::CheckPointKey(Planet());
        const int checkPoint = PlayerPrefs::GetInt(key, PrefKeys::CurrentCheckPointWhenMissing);
        if (checkPoint <= kLastCheckPoint - 1)
            PlayerPrefs::SetInt(key, checkPoint + 1);
    }
    RestartLevel();
}

void UI_Manager::CoinMultiplierClaimed(bool canUnlockPlanet)
{
    if (!canUnlockPlanet) {
        RestartLevel();
        return;
    }
    PlayerPrefs::SetInt(PrefKeys::FinalLevelClaim, 0);
    // Never lower it: a player who replays an early planet keeps the planets unlocked since.
    const int stored = PlayerPrefs::GetInt(PrefKeys::AvailablePlanets, PrefKeys::AvailablePlanetsWhenMissing);
    UnloackPlanets(std::max(stored, planetUnlockIndex));
    GoToMainMenu();
}

void UI_Manager::UnloackPlanets(int amount)
{
    PlayerPrefs::SetInt(PrefKeys::AvailablePlanets, amount);
}

void UI_Manager::RestartLevel()
{
    // Nothing pending may fire into the fresh scene.
    engine::Tween::CancelAll();
    SetTimeScale(1.0f);
    engine::SceneManager& scenes = gameObject().engine().scenes();
    scenes.LoadScene(scenes.GetActiveScene().buildIndex());
}

void UI_Manager::RestartLevelWithAd()
{
    RestartLevel();
}

void UI_Manager::GoToMainMenu()
{
    // As for a restart: a pallet's freeze still pending would fire in the menu and stop it.
    engine::Tween::CancelAll();
    SetTimeScale(1.0f);
    gameObject().engine().scenes().LoadScene(kMainMenuIndex);
}

void UI_Manager::PlayNextLevel()
{
    engine::SceneManager& scenes = gameObject().engine().scenes();
    const int b = scenes.GetActiveScene().buildIndex();
    const int next = b == maxLevels ? kMainMenuIndex : b + 1;
    PlayerPrefs::SetInt(PrefKeys::LevelNo, next);
    PlayerPrefs::Save();
    scenes.LoadScene(next);
}
