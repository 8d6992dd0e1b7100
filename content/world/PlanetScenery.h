#pragma once
#include "content/world/PlanetLook.h"
#include "engine/core/Mesh.h"

#include <memory>
#include <vector>

namespace content {

struct TrackLayout;

// Height of a planet's ground beyond the track's edge (world coordinates), as its flanks shape it.
float FlankHeight(const TrackLayout& layout, float x, float z, FlankStyle style);
// The land rising (or the sea lying) beyond the berms on both sides, out to the far hills; scenery only.
engine::MeshPtr BuildFlankMesh(const TrackLayout& layout, float z0, float z1, const PlanetLook& look);
// The props of the planet lining both sides of the track and dotting the flanks, merged into meshes of
// about a thousand units of track each, so the ones behind the camera are culled.
struct SceneryProps;
struct SceneryChunk {
    engine::MeshPtr mesh;
    float cullDistance = 0.0f; // the small things on the riding surface vanish early, the tall ones at the fog
    float z0 = 0.0f, z1 = 0.0f; // the stretch of the piece it covers, along the piece's own z
    // The props wait here until FillSceneryChunk stamps them into the mesh, shared by every copy of the chunk.
    std::shared_ptr<SceneryProps> waiting;
};
// The chunks of a piece from z0 to z1, each with an empty mesh and its props waiting.
std::vector<SceneryChunk> BuildSceneryChunks(const TrackLayout& layout, float z0, float z1, const PlanetLook& look);
// Stamps a chunk's waiting props into its mesh, once however often it is called; false when nothing waited.
bool FillSceneryChunk(const SceneryChunk& chunk);

} // namespace content
