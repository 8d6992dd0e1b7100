#pragma once
#include "content/race/TrackLayout.h"
#include "engine/core/Mesh.h"
#include "engine/math/Color.h"

#include <vector>

namespace content {

// The colours a stretch of ground is painted in, by what the ground is for.
struct TerrainColors {
    engine::Color run;
    engine::Color ramp;
    engine::Color lip;
    engine::Color landing;
    engine::Color flat;
    engine::Color berm;
    engine::Color flank;
    engine::Color flankHigh;
};

TerrainColors GreenTerrainColors();
TerrainColors GreenStartEndColors();

struct TerrainMeshes {
    engine::MeshPtr visual;    // faces of their own, one colour each
    engine::MeshPtr collision; // the same surface with shared corners
};

// The track's x positions of the ground's columns, berms included.
const std::vector<float>& TerrainColumns();
// Rows of the ground between z0 and z1: every bend of the profile plus fill-in rows on long runs.
std::vector<float> TerrainRows(const TrackLayout& layout, float z0, float z1);

// Meshes of a piece whose origin sits on the centre line at z0 (all vertices relative to it).
TerrainMeshes BuildTerrainMeshes(const TrackLayout& layout, float z0, float z1, const TerrainColors& colors);
// Hills rising beyond the berms on both sides; scenery only.
engine::MeshPtr BuildFlankMesh(const TrackLayout& layout, float z0, float z1, const TerrainColors& colors);
// Trees and rocks scattered over the flanks and berm tops, merged into one mesh.
engine::MeshPtr BuildSceneryMesh(const TrackLayout& layout, float z0, float z1);
// Candidate obstacle spots on plain running ground, as vertices with upward normals.
engine::MeshPtr BuildPlacerMesh(const TrackLayout& layout, float z0, float z1);

// Height of the flank hills at |x| beyond the track's edge, world coordinates.
float FlankHeight(const TrackLayout& layout, float x, float z);

} // namespace content
