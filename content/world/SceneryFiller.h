#pragma once
#include "content/world/PlanetScenery.h"
#include "engine/core/Behaviour.h"

#include <vector>

namespace content {

// Stamps a track piece's ground detail into its meshes as the camera comes near. Built whole, the detail
// of every piece would sit in memory from the load on, though only a few chunks are ever in view.
class SceneryFiller final : public engine::Behaviour {
public:
    std::vector<SceneryChunk> chunks; // the piece's chunks whose props wait
    // Chunks this far beyond their draw distance are filled ahead, one a frame; those within it at once.
    float lead = 800.0f;

    void LateUpdate() override;
};

} // namespace content
