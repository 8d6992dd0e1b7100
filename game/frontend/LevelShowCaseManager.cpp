/*
 * Steps through the planets by index and applies the look of each. NextLevel and PreviousLevel
 * move currentLevel within 0 to 9 and call SetFogColorAndEnv, which shows one scenery set and
 * writes the shared render settings.
 */
#include "game/frontend/LevelShowCaseManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSettings.h"

#include <fmt/format.h>

namespace {

template <class T>
bool Has(const std::vector<T>& entries, int i)
{
    return i >= 0 && i < static_cast<int>(entries.size());
}

} // namespace

std::int32_t LevelShowCaseManager::NextLevel()
{
    // 8 is the last index that may still grow, so paging stops at 9.
    if (currentLevel >= 0 && currentLevel <= 8) {
        ++currentLevel;
        SetFogColorAndEnv(currentLevel);
    }
    return currentLevel;
}

std::int32_t LevelShowCaseManager::PreviousLevel()
{
    if (currentLevel >= 1 && currentLevel <= 9) {
        --currentLevel;
        SetFogColorAndEnv(currentLevel);
    }
    return currentLevel;
}

void LevelShowCaseManager::SetFogColorAndEnv(std::int32_t i)
{
    if (!Has(sets, i)) {
        engine::Debug::LogWarning(fmt::format("The showcase has no planet {}", i));
        return;
    }
    for (auto& set : sets)
        if (set)
            set->SetActive(false);
    if (sets[static_cast<size_t>(i)])
        sets[static_cast<size_t>(i)]->SetActive(true);
    auto& render = engine::RenderSettings::Get();
    // Each list is checked separately, so a planet missing from one of them keeps the previous
    // value for that setting alone.
    if (Has(fogColors, i))
        render.fogColor = fogColors[static_cast<size_t>(i)];
    if (Has(skyboxMaterials, i))
        render.skybox = skyboxMaterials[static_cast<size_t>(i)];
    if (Has(ambientColor, i))
        render.ambientLight = ambientColor[static_cast<size_t>(i)];
}
