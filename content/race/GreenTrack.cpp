/*
 * Builds the green planet's track by passing its level type to the shared planet track builder.
 */
#include "content/race/GreenTrack.h"

namespace content {

BuiltTrack BuildGreenTrack(engine::Transform* parent) { return BuildPlanetTrack(LevelType::greenLevel, {}, {}, parent); }

} // namespace content
