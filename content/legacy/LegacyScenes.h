#pragma once
#include "content/Content.h"

namespace engine {
class Scene;
}

namespace content {

// Build index 0 of the glider mode: the title, a play button, and the resume of the saved level.
void BuildLegacyLoader(engine::Scene& scene, const RaceOptions& options);
// The workshop after the last level: the prototype vehicles and cameras at work.
void BuildWorkshop(engine::Scene& scene, const RaceOptions& options);

} // namespace content
