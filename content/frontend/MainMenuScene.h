#pragma once
#include "content/Content.h"
#include "content/frontend/MenuTuning.h"

namespace content {

// The main menu at build index 1: the planet showcase in 3D behind the menu, the roster, the chests.
void BuildMainMenu(engine::Scene& scene, const RaceOptions& options, const MenuTuning& tuning = {});

} // namespace content
