#pragma once
#include "engine/core/Scene.h"

namespace content {

// What the program decides before a race scene loads.
struct RaceOptions {
    bool autopilot = false; // a RaceAutopilot plays the player's rider through the touch input
    bool autopilotCrash = false; // ...and rides into the first obstacle on its way
};

// The race game: 0 boot, 1 main menu slot, 2 the green planet.
engine::BuildList RaceBuildList(const RaceOptions& options = {});
// The legacy level mode's list; for now index 0 is the engine demo.
engine::BuildList LegacyBuildList();
// A small self-running scene that shows routines, delayed calls and tweens at work.
void DemoScene(engine::Scene& scene);

} // namespace content
