#pragma once
#include "game/progress/LevelType.h"
#include "game/world/LevelsPallet.h"

#include <array>

namespace engine {
class Transform;
}

namespace content {

// The palette of one planet: its pieces, sky, fog, materials, effect and sun. The palette's light is
// made under `holder` (keep it inactive: only its rotation is read).
LevelsPalletPtr BuildPallet(LevelType type, engine::Transform* holder);
// All eleven, indexed by LevelType.
std::array<LevelsPalletPtr, 11> BuildPlanetPallets(engine::Transform* holder);

} // namespace content
