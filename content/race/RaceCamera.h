#pragma once
#include "content/race/RaceTuning.h"

namespace engine {
class GameObject;
}
class CameraManager;

namespace content {

// The main camera with its brain and the scene's listener, and the race camera's rig: the follow,
// stand-by, death and yard-stick views, the time control, the death view's vignette, ambient music and
// wind.
CameraManager& BuildRaceCamera(const CameraTuning& tuning, engine::GameObject& player);

} // namespace content
