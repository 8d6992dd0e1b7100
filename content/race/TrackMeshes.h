#pragma once
#include "content/race/TrackLayout.h"
#include "engine/core/Mesh.h"
#include "engine/math/Color.h"

#include <functional>
#include <vector>

namespace content {

// The colours a stretch of ground is painted in, by what the ground is for. The riders' lane down the
// middle is the track's own surface with a line along each edge; beside it lies the planet's land.
struct TerrainColors {
    engine::Color run;       // the land beside the lane, on plain ground
    engine::Color ramp;
    engine::Color lip;
    engine::Color landing;   // the land beside the lane below a take-off
    engine::Color flat;
    engine::Color berm;
    engine::Color flank;
    engine::Color flankHigh;
    engine::Color track;     // the lane's surface
    engine::Color edge;      // its edge lines
};

// The lane: the riders' surface spans |x| up to kLaneHalfWidth, its edge lines the next kLaneEdge.
inline constexpr float kLaneHalfWidth = 190.0f;
inline constexpr float kLaneEdge = 15.0f;
inline constexpr float kRacingLine = 32.0f; // the worn strip down the lane's middle, either side

// A pattern painted over the plain running ground.
enum class GroundPattern { Facets, Ripples, Cracks, Stripes, Checker, Ice };

struct TerrainStyle {
    GroundPattern pattern = GroundPattern::Facets;
    engine::Color lipEdge = engine::Color::FromRGB(0xFFF3C4); // the last stretch of every ramp
};

TerrainColors GreenTerrainColors();
TerrainColors GreenStartEndColors();

struct TerrainMeshes {
    engine::MeshPtr visual;    // faces of their own, one colour each
    engine::MeshPtr collision; // the same surface with shared corners
};

// The track's x positions of the ground's columns, berms included: the physics surface's, and the drawn
// ground's, which has the lane's edges as well.
const std::vector<float>& TerrainColumns();
const std::vector<float>& DrawnTerrainColumns();
// Rows of the ground between z0 and z1: every bend of the profile plus fill-in rows on long runs.
std::vector<float> TerrainRows(const TrackLayout& layout, float z0, float z1);

// Meshes of a piece whose origin sits on the centre line at z0 (all vertices relative to it).
TerrainMeshes BuildTerrainMeshes(const TrackLayout& layout, float z0, float z1, const TerrainColors& colors,
                                 const TerrainStyle& style = {});
// Candidate obstacle spots on plain running ground, as vertices with upward normals.
engine::MeshPtr BuildPlacerMesh(const TrackLayout& layout, float z0, float z1);

// Shared by the mesh builders of the track and its scenery.
using HeightFn = std::function<float(float x, float z, int column)>;
using ColorFn = std::function<engine::Color(int column, float zMid, int half)>;
using WanderFn = std::function<float(int column, int row)>; // x offset of a corner; may be null
// A grid over columns xs and rows zs (both increasing), facing up, each face flat in its own colour.
void AddFacetGrid(engine::Mesh& m, const std::vector<float>& xs, const std::vector<float>& zs,
                  const engine::Vector3& origin, const HeightFn& height, const ColorFn& color,
                  const WanderFn& wander = nullptr);
engine::Vector3 PieceOrigin(const TrackLayout& layout, float z0);
// The profile's height averaged over a window either side: hills that follow the track's fall.
float SmoothedHeight(const TrackLayout& layout, float z, float window);
// Stable per-place noise in 0..1, so a piece looks the same wherever it is cut.
float Hash01(int a, int b);
engine::Color Shade(const engine::Color& c, float factor);

} // namespace content
