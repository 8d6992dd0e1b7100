/*
 * Moves the player through the level scenes while keeping two saved numbers apart: LevelNumber,
 * the count shown and reported, and LastScene, the build index to open. Start reloads the count
 * and reports the level's start; LoadLevel reports the win, raises the count, stores the next
 * index and loads it.
 */
#include "game/legacy/LoadNextLevel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "platform/AnalyticsService.h"
#include "platform/Services.h"

#include <string>
#include <vector>

engine::Ref<LoadNextLevel> LoadNextLevel::instance;
// Shared by all instances and overwritten from the store in Start.
std::int32_t LoadNextLevel::LevelCount = 1;

namespace {

void LogLevelEvent(engine::Engine& engine, const char* event, std::vector<platform::AnalyticsParameter> parameters)
{
    platform::Services::Of(engine).analytics().LogEvent(event, parameters);
}

void ShowLevel(const engine::Ref<engine::Text>& label, int count)
{
    if (label)
        label->text = "Level " + std::to_string(count);
}

} // namespace

void LoadNextLevel::Awake()
{
    if (!instance)
        instance = this;
}

void LoadNextLevel::Start()
{
    LevelCount = PlayerPrefs::GetInt(PrefKeys::LevelNumber, PrefKeys::LevelNumberWhenMissing);
    ShowLevel(levelNumberText, LevelCount);
    LogLevelEvent(gameObject().engine(), platform::AnalyticsNames::EventLevelStart,
                  {{platform::AnalyticsNames::ParameterLevelName, std::to_string(LevelCount)}});
}

void LoadNextLevel::LoadLevel()
{
    // Must come before UpdateLevelCount, or the win would be reported under the next level's
    // number.
    LogLevelEvent(gameObject().engine(), platform::AnalyticsNames::EventLevelEnd,
                  {{platform::AnalyticsNames::ParameterLevelName, std::to_string(LevelCount)},
                   {platform::AnalyticsNames::ParameterSuccess, "true"}});
    UpdateLevelCount();
    auto& scenes = gameObject().engine().scenes();
    const int b = scenes.GetActiveScene().buildIndex();
    const int n = scenes.sceneCountInBuildSettings();
    // With 5 scenes, index 3 leads to 4, while index 4 wraps to 1. The level count keeps rising
    // across the wrap, so it can exceed the number of scenes.
    if (b < n - 1) {
        SaveData(b + 1);
    } else {
        PlayerPrefs::SetInt(PrefKeys::LastScene, 1);
        PlayerPrefs::Save();
    }
    // Loads what was just stored, so the save and the opened scene agree.
    scenes.LoadScene(PlayerPrefs::GetInt(PrefKeys::LastScene));
}

// Neither saved number changes, so the replay starts under the same level number.
void LoadNextLevel::RestartLevel()
{
    LogLevelEvent(gameObject().engine(), platform::AnalyticsNames::EventLevelEnd,
                  {{platform::AnalyticsNames::ParameterLevelName, std::to_string(LevelCount)},
                   {platform::AnalyticsNames::ParameterSuccess, "false"}});
    auto& scenes = gameObject().engine().scenes();
    scenes.LoadScene(scenes.GetActiveScene().buildIndex());
}

// Doesn't call Save itself; in LoadLevel the Save that follows comes after this write too.
void LoadNextLevel::UpdateLevelCount()
{
    LevelCount += 1;
    PlayerPrefs::SetInt(PrefKeys::LevelNumber, LevelCount);
    ShowLevel(levelNumberText, PlayerPrefs::GetInt(PrefKeys::LevelNumber, PrefKeys::LevelNumberWhenMissing));
}

void LoadNextLevel::SaveData(std::int32_t buildIndex)
{
    PlayerPrefs::SetInt(PrefKeys::LastScene, buildIndex);
    PlayerPrefs::Save();
}
