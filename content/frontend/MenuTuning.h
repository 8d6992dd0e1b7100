#pragma once
#include "engine/math/Color.h"

#include <array>
#include <cstdint>
#include <string>

namespace content {

// What a designer sets on the main menu.
struct MenuTuning {
    std::int32_t requiredCoinsForCharater = 500; // every character costs the same
    // The six chests, in claim order: how long each waits (ms) and what it pays.
    std::array<float, 6> chestUnlockTime = {15.0f * 60'000, 30.0f * 60'000, 60.0f * 60'000,
                                            2.0f * 3'600'000, 4.0f * 3'600'000, 8.0f * 3'600'000};
    std::array<std::int32_t, 6> rewardAmounts = {50, 75, 100, 150, 250, 500};
    float playPulse = 1.08f;  // the play and ad buttons pulse to this scale
    float pageOffset = 1080.0f; // where the roster page out of view waits
};

// The three pages of the settings panel; the settings file's "links.*" values replace them.
struct MenuLinks {
    std::string privacyPolURL = "https://downhill.games/privacy";
    std::string termsAndConditionURL = "https://downhill.games/terms";
};

// A menu planet as the showcase shows it: its title and its island's colours. Sky, fog and ambient light
// are the planet's own, from its race look.
struct ShowcasePlanet {
    const char* title;
    engine::Color ground, groundEdge; // the island's top and its sides
    engine::Color propMain, propAccent;
};

inline constexpr int kShowcasePlanets = 10;
// In menu planet order (kMenuPlanets).
const std::array<ShowcasePlanet, kShowcasePlanets>& ShowcasePlanets();

} // namespace content
