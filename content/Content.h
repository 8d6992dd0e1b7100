#pragma once
#include "engine/core/Scene.h"
#include "game/progress/LevelType.h"

#include <array>

namespace content {

// What the program decides before a race scene loads.
struct RaceOptions {
    bool autopilot = false; // a RaceAutopilot plays the player's rider through the touch input
    bool autopilotCrash = false; // ...and rides into the first obstacle on its way
};

inline constexpr int kMainMenuBuildIndex = 1;

// The planet each menu planet p rides; its race scene is build index p + 2.
inline constexpr std::array<LevelType, 10> kMenuPlanets = {
    LevelType::greenLevel, LevelType::desertLevel, LevelType::lavaLevel,  LevelType::highGrassLevel,
    LevelType::kryptoLevel, LevelType::retroLevel, LevelType::candyLevel, LevelType::snowLevel,
    LevelType::forestLevel, LevelType::waterLevel};

// The race game: 0 boot, 1 main menu, 2-11 the race scenes of menu planets 0-9.
engine::BuildList RaceBuildList(const RaceOptions& options = {});
// The glider mode: 0 the loader, the levels from 1 in playing order, then the workshop of prototypes.
engine::BuildList LegacyBuildList(const RaceOptions& options = {});
// A small self-running scene that shows routines, delayed calls and tweens at work.
void DemoScene(engine::Scene& scene);

} // namespace content
