#pragma once
#include "content/race/RaceTuning.h"

namespace engine {
class GameObject;
}
class GhostRace;
class UI_Manager;

namespace content {

// The player's ghost: a translucent bicycle with every character on it (the one of the kept ride shows),
// drawn with no body, collider, trigger or shadow, and the racer that plays it back, records the
// player's ride and shows the difference at the gate on the race display.
GhostRace& BuildGhostRace(const RiderTuning& tuning, engine::GameObject& player, UI_Manager& hud);

} // namespace content
