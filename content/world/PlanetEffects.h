#pragma once
#include "engine/core/Prefab.h"
#include "game/progress/LevelType.h"

namespace content {

// The planet's drifting effect (snowfall, embers, bubbles, leaves ...) with an EffectorFollow on its
// root; empty for a planet without one. Built once per planet and shared.
const engine::Prefab& EffectOf(LevelType type);

} // namespace content
