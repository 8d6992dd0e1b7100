#pragma once
#include "content/world/PlanetLook.h"
#include "engine/core/Mesh.h"

#include <vector>

namespace content {

struct TrackLayout;

// Height of a planet's ground beyond the track's edge (world coordinates), as its flanks shape it.
float FlankHeight(const TrackLayout& layout, float x, float z, FlankStyle style);
// The land rising (or the sea lying) beyond the berms on both sides, out to the far hills; scenery only.
engine::MeshPtr BuildFlankMesh(const TrackLayout& layout, float z0, float z1, const PlanetLook& look);
// The props of the planet lining both sides of the track and dotting the flanks, merged into meshes of
// about a thousand units of track each, so the ones behind the camera are culled.
struct SceneryChunk {
    engine::MeshPtr mesh;
    float cullDistance = 0.0f; // the small things on the riding surface vanish early, the tall ones at the fog
};
std::vector<SceneryChunk> BuildSceneryChunks(const TrackLayout& layout, float z0, float z1, const PlanetLook& look);

} // namespace content
