#pragma once
#include "content/legacy/LegacyTuning.h"
#include "engine/math/Color.h"

#include <string>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace content {

// A glider as a level holds it: the board with its collider and body, the rider model (first child) with
// its ragdoll and three characters, the camera's look-at point, the trail, the speed lines and the coin
// sparkle. The player's carries `PlayerMovement`, a rival's `AIMovement`.
engine::GameObject& BuildPlayerGlider(const GliderTuning& tuning, const engine::Color& wing);
engine::GameObject& BuildRivalGlider(const std::string& name, const GliderTuning& tuning, const RivalTuning& rival,
                                     int character, const engine::Color& wing);

} // namespace content
