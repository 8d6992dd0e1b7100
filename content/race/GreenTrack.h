#pragma once
#include "content/world/PlanetTrack.h"

namespace content {

// The green planet's track: the map generator's chain from the green palette, and its gates.
BuiltTrack BuildGreenTrack(engine::Transform* parent = nullptr);

} // namespace content
