// What a rider sees of each planet's track: a lane whose surface and edge lines stand apart from the
// land beside it, posts along both edges close together, the planet's props just beyond them, and
// pennants overhead only where nobody flies.
#include "content/Content.h"
#include "content/race/TrackLayout.h"
#include "content/race/TrackMeshes.h"
#include "content/world/PlanetLook.h"
#include "content/world/PlanetScenery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using content::ProfileSegment;
using content::TrackLayout;
using engine::Color;
using engine::Vector3;

float Distance(const Color& a, const Color& b)
{
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

class TrackLook : public testing::TestWithParam<int> {
protected:
    LevelType type = content::kMenuPlanets[static_cast<size_t>(GetParam())];
    const TrackLayout& layout = content::TrackLayoutOf(type);
    const content::PlanetLook& look = content::LookOf(type);
};

TEST_P(TrackLook, TheLaneAndItsEdgeLinesStandApartFromTheLandBesideIt)
{
    const content::TerrainColors& g = look.ground;
    EXPECT_GT(Distance(g.track, g.run), 0.15f) << "the lane against the land";
    EXPECT_GT(Distance(g.edge, g.track), 0.25f) << "the edge lines against the lane";
    EXPECT_GT(Distance(g.edge, g.run), 0.2f) << "the edge lines against the land";

    // In the drawn ground of a terrain piece, every face on plain running ground is painted as its place
    // across the track says: lane, edge line or land (each face a little shaded, the middle line darker).
    const float z0 = layout.pieceZ[2], z1 = layout.pieceZ[3];
    auto meshes = content::BuildTerrainMeshes(layout, z0, z1, g, {look.pattern, look.lipEdge});
    const engine::Mesh& m = *meshes.visual;
    const Vector3 origin = content::PieceOrigin(layout, z0);
    int lane = 0, edge = 0, land = 0;
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        const Vector3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
        const Vector3 mid = (a + b + c) * (1.0f / 3.0f) + origin;
        const ProfileSegment* s = layout.SegmentAt(mid.z);
        // Faces of one quad row: its own segment's, away from bends.
        if (!s || s->kind != ProfileSegment::Kind::Run || mid.z < s->z0 + 1.0f || mid.z > s->z1 - 1.0f)
            continue;
        const float ax = std::abs(mid.x);
        const Color& painted = m.colors[m.triangles[i]];
        if (ax < content::kLaneHalfWidth - 30.0f && ax > content::kRacingLine + 30.0f) {
            EXPECT_LT(Distance(painted, g.track), Distance(painted, g.run)) << "lane face at " << mid.x << ", " << mid.z;
            ++lane;
        } else if (ax > content::kLaneHalfWidth + 2.0f && ax < content::kLaneHalfWidth + content::kLaneEdge - 2.0f) {
            EXPECT_LT(Distance(painted, g.edge), std::min(Distance(painted, g.track), Distance(painted, g.run)))
                << "edge face at " << mid.x << ", " << mid.z;
            EXPECT_LT(Distance(painted, g.edge), 0.25f) << "edge face at " << mid.x << ", " << mid.z;
            ++edge;
        } else if (ax > content::kLaneHalfWidth + content::kLaneEdge + 30.0f && ax < layout.bermStart - 30.0f) {
            EXPECT_LT(Distance(painted, g.run), Distance(painted, g.track)) << "land face at " << mid.x << ", " << mid.z;
            EXPECT_LT(Distance(painted, g.run), 0.12f) << "land face at " << mid.x << ", " << mid.z;
            ++land;
        }
    }
    EXPECT_GT(lane, 100);
    EXPECT_GT(edge, 50);
    EXPECT_GT(land, 100);
}

// The scenery of a terrain piece, stamped as the race would stamp it.
struct Stamped {
    std::vector<Vector3> points; // every vertex, in track coordinates
};

Stamped StampPiece(const TrackLayout& layout, const content::PlanetLook& look, size_t piece)
{
    const float z0 = layout.pieceZ[piece], z1 = layout.pieceZ[piece + 1];
    const Vector3 origin = content::PieceOrigin(layout, z0);
    Stamped out;
    for (const content::SceneryChunk& chunk : content::BuildSceneryChunks(layout, z0, z1, look)) {
        content::FillSceneryChunk(chunk);
        for (const Vector3& v : chunk.mesh->vertices)
            out.points.push_back(v + origin);
    }
    return out;
}

TEST_P(TrackLook, PostsLineBothEdgesOfTheLaneAndThePlanetsPropsStandJustBeyond)
{
    const Stamped s = StampPiece(layout, look, 2);
    const float z0 = layout.pieceZ[2], z1 = layout.pieceZ[3];
    const float postX = content::kLaneHalfWidth + content::kLaneEdge + 6.0f;
    // Along each edge, something of a rider's height stands in (nearly) every 60 units of the piece.
    for (float side : {-1.0f, 1.0f}) {
        std::set<int> withPost;
        std::set<int> withProp;
        for (const Vector3& p : s.points) {
            const float above = p.y - layout.SurfaceHeight(p.x, p.z);
            if (std::abs(p.x - side * postX) < 2.5f && above > 5.0f)
                withPost.insert(static_cast<int>((p.z - z0) / 60.0f));
            if (side * p.x > postX + 10.0f && side * p.x < postX + 130.0f && above > 8.0f)
                withProp.insert(static_cast<int>((p.z - z0) / 400.0f));
        }
        const int stretches = static_cast<int>((z1 - z0) / 60.0f);
        EXPECT_GE(static_cast<int>(withPost.size()), stretches * 9 / 10) << "posts on side " << side;
        EXPECT_GE(static_cast<int>(withProp.size()), static_cast<int>((z1 - z0) / 400.0f) * 8 / 10)
            << "props beside the posts on side " << side;
    }
}

TEST_P(TrackLook, PennantsHangOverTheLaneOnlyWhereNobodyFlies)
{
    std::vector<std::pair<float, float>> flights;
    for (const content::Jump& j : layout.jumps)
        flights.emplace_back(j.lipZ, layout.FlightFrom(j, 150.0f).touchdownZ);
    int over = 0;
    for (size_t piece = 1; piece + 1 < layout.pieceZ.size(); ++piece) {
        const Stamped s = StampPiece(layout, look, piece);
        for (const Vector3& p : s.points) {
            // Above the ground around it (a small prop before a ledge reaches over the step).
            const float above = p.y - std::max({layout.HeightAt(p.z - 20.0f), layout.HeightAt(p.z), layout.HeightAt(p.z + 20.0f)});
            // High over the middle of the lane: nothing stands there but the pennants' line.
            if (std::abs(p.x) > 60.0f || above < 25.0f)
                continue;
            ++over;
            for (const auto& [lip, touchdown] : flights)
                EXPECT_FALSE(p.z > lip && p.z < touchdown) << "pennants at " << p.z << " under the flight off " << lip;
        }
    }
    EXPECT_GT(over, 0) << "some pennants over the lane";
}

INSTANTIATE_TEST_SUITE_P(MenuPlanets, TrackLook, testing::Range(0, 10), [](const testing::TestParamInfo<int>& info) {
    return content::LookOf(content::kMenuPlanets[static_cast<size_t>(info.param)]).name;
});

} // namespace
