/*
 * Resolves a setting key to a string: the built-in table supplies the fallback, and the current
 * engine's settings have the last word.
 */
#include "game/services/ServiceSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Settings.h"

#include <cstring>

namespace ServiceSettings {

namespace {

struct Default {
    const char* key;
    const char* value;
};

// Values for the local stand-ins; a release build's settings file holds the real ones.
constexpr Default kDefaults[] = {
    {SdkKey, "dhLocal-7Qm2vX9kP4sT1wZ8bN6cR3yH5jL0aE-gU2fD7oK9iM4nB1xV6tS8qW3pC5rY0zA7hJ2kL9mN4bV6xC"},
    {InterstitialAdUnitId, "3f9a1c2e7b4d6a80"},
    {RewardedAdUnitId, "b72e4c91d0a35f68"},
    {BannerAdUnitId, "5d08e3a7c1f9b246"},
    {PushAppId, "6b1f2c9e-4a7d-4e3b-9c58-2d7e1f0a8b34"},
    {AttributionApiKey, "K7M9O1H6C0L8L0N7X6N1E3H5C1M1Z9N0"},
};

} // namespace

std::string Get(const char* key)
{
    std::string fallback;
    // Keys are compared by content, not by pointer. A key that is not in the table leaves the
    // fallback empty.
    for (const Default& d : kDefaults)
        if (std::strcmp(d.key, key) == 0)
            fallback = d.value;
    engine::Engine* e = engine::Engine::Current();
    // With no current engine the fallback is returned as it is.
    return e ? e->settings().GetString(key, fallback) : fallback;
}

} // namespace ServiceSettings
