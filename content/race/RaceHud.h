#pragma once

namespace engine {
class GameObject;
}
class UI_Manager;

namespace content {

// The race display on the 1080×1920 portrait canvas: pause button, scene name and coin counter along the
// top, the progress bar between the stage badge and the gate, the planet's air time under it, the air-time
// gauge over the rider's head, the start countdown, the welcome and tutorial panels, the pause panel,
// the ghost's time difference at the gate, and the fail and win panels.
UI_Manager& BuildRaceHud(engine::GameObject& player);

// The pill under the progress bar whose label shows at a gate how the ride compares with the ghost's.
inline constexpr const char* kGhostDifferenceName = "GhostDifference";

} // namespace content
