#include "game/hud/UI_Manager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/timing/Tween.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "game/race/GameManager.h"
#include "game/services/PurchasingManager.h"

#include <algorithm>

namespace {

constexpr int kMainMenuIndex = 1;
constexpr int kLastCheckPoint = 9;

LevelType Planet()
{
    return GameManager::instance ? GameManager::instance->levelType : LevelType::fallguysLevel;
}

void SetTimeScale(float scale)
{
    engine::Time::SetTimeScale(scale);
    engine::Time::SetFixedDeltaTime(0.02f * scale);
}

} // namespace

void UI_Manager::GoToMainMenu()
{
    SetTimeScale(1.0f);
    gameObject().engine().scenes().LoadScene(kMainMenuIndex);
}

void UI_Manager::UnloackPlanets(int amount)
{
    // Never lower it: a player who replays an early planet keeps the planets unlocked since.
    const int stored = PlayerPrefs::GetInt(PrefKeys::AvailablePlanets, PrefKeys::AvailablePlanetsWhenMissing);
    PlayerPrefs::SetInt(PrefKeys::AvailablePlanets, std::max(stored, amount));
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
    UnloackPlanets(planetUnlockIndex);
    GoToMainMenu();
}
