#pragma once
#include "content/Content.h"
#include "content/legacy/LegacyTuning.h"

namespace engine {
class Scene;
}

namespace content {

// Where a built course starts and ends.
struct GliderCourse {
    engine::Vector3 start{};
    float finishZ = 0.0f;
    float width = 0.0f;
};

// The course of a level: ground, ramps, boost pads, chasms, obstacles, coins, the finish and scenery.
GliderCourse BuildGliderCourse(const LevelDesign& design);
// A whole level scene: course, player and rivals, HUD, camera, loader, level sequence.
void BuildGliderLevel(engine::Scene& scene, const LevelDesign& design, const RaceOptions& options);

} // namespace content
