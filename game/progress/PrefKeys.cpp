/*
 * Builds the store keys that belong to one planet by joining a prefix, picked by the level type's
 * number, to a fixed suffix. An empty prefix means the planet has no keys, and both key builders
 * pass that on as an empty string.
 */
#include "game/progress/PrefKeys.h"

#include <array>

namespace PrefKeys {

namespace {
// Indexed by the numeric value of LevelType, so the order matters: moving an entry would tie a
// planet to another's saved progress.
constexpr std::array<std::string_view, 11> kPrefixes = {"Green", "Desert", "Lava",   "HighGrass", "",     "Krypto",
                                                        "Retro", "Candy",  "Snow",   "Forest",    "Water"};
} // namespace

std::string_view PlanetKeyPrefix(LevelType levelType)
{
    auto i = static_cast<std::int32_t>(levelType);
    if (i < 0 || i >= static_cast<std::int32_t>(kPrefixes.size()))
        return {};
    return kPrefixes[static_cast<size_t>(i)];
}

bool HasPlanetKeys(LevelType levelType)
{
    return !PlanetKeyPrefix(levelType).empty();
}

std::string CheckPointKey(LevelType levelType)
{
    auto prefix = PlanetKeyPrefix(levelType);
    return prefix.empty() ? std::string() : std::string(prefix) + CurrentCheckPointSuffix;
}

std::string AirTimeKey(LevelType levelType)
{
    auto prefix = PlanetKeyPrefix(levelType);
    return prefix.empty() ? std::string() : std::string(prefix) + CurrentAirTimeSuffix;
}

std::string Indexed(const char* prefix, int index)
{
    return std::string(prefix) + std::to_string(index);
}

} // namespace PrefKeys
