/*
 * Checks the numbers of the green track's layout and the terrain meshes built from it, without
 * starting the engine. The layout is a chain of profile segments along +z, and stages, jumps,
 * piece joins, coin lines and the no-air zone are all given as positions on that chain. The tests
 * therefore look positions up with SegmentAt and HeightAt and compare them with each other. The
 * last two tests go from the profile to the full width: first the surface with its berms and
 * flanks, then the visual and collision meshes of one piece.
 */
#include "content/race/TrackLayout.h"
#include "content/race/TrackMeshes.h"
#include "content/world/PlanetScenery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using content::Jump;
using content::ProfileSegment;
using content::TrackLayout;

// The tests share this one layout and only read it, so their order does not matter.
const TrackLayout& Layout() { return content::GreenTrackLayout(); }

TEST(GreenTrackLayout, SpansTheWorldScaleAndEndsShortOfTheLeadPoint)
{
    const TrackLayout& t = Layout();
    EXPECT_NEAR(2.0f * t.halfWidth, 975.0f, 1.0f);
    // The width check above would let the half width fall to 487.0, so this line sets the tighter
    // lower limit.
    EXPECT_GE(t.halfWidth, 487.4f); // riders are clamped to ±487.4 and must stay over ground
    EXPECT_FLOAT_EQ(t.startZ(), 0.0f);
    EXPECT_NEAR(t.endZ() - t.startZ(), 48000.0f, 1000.0f);
    // Start minus end, so a track that falls along +z gives a positive number. About 5000 down
    // over 48000 along is roughly one in ten.
    float descent = t.HeightAt(t.startZ()) - t.HeightAt(t.endZ());
    EXPECT_NEAR(descent, 5000.0f, 250.0f);
    // Short of (105, -5012, 48509): behind it along z and above it.
    EXPECT_LT(t.endZ(), 48509.0f);
    EXPECT_GT(t.HeightAt(t.endZ()), -5012.0f);
}

TEST(GreenTrackLayout, ProfileIsOneUnbrokenChainTowardPlusZ)
{
    const TrackLayout& t = Layout();
    ASSERT_FALSE(t.segments.empty());
    for (size_t i = 1; i < t.segments.size(); ++i) {
        // Each segment must begin where the one before it ended, in z here and in height below; a
        // gap or a step would break the riding surface.
        EXPECT_FLOAT_EQ(t.segments[i].z0, t.segments[i - 1].z1) << i;
        EXPECT_FLOAT_EQ(t.segments[i].y0, t.segments[i - 1].y1) << i;
        EXPECT_GT(t.segments[i].length(), 0.0f) << i;
    }
    // A negative grade runs downhill.
    EXPECT_LT(t.runGrade, 0.0f);
}

TEST(GreenTrackLayout, TenStagesInOrderEachStartingPastTheGateBeforeIt)
{
    const TrackLayout& t = Layout();
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_LT(t.stageStartZ[i], t.stageEndZ[i]) << i;
        if (i > 0) {
            EXPECT_GT(t.stageStartZ[i], t.stageEndZ[i - 1] + 20.0f) << "riders must stand past gate " << i;
            // Gates are evenly spaced: the distance between the first two sets the measure for
            // every later pair, to within 1 unit.
            EXPECT_NEAR(t.stageEndZ[i] - t.stageEndZ[i - 1], t.stageEndZ[1] - t.stageEndZ[0], 1.0f);
        }
        // Gates and start lines sit on plain running ground, never on a take-off.
        for (float z : {t.stageStartZ[i], t.stageEndZ[i]}) {
            const ProfileSegment* s = t.SegmentAt(z);
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->kind == ProfileSegment::Kind::Run || s->kind == ProfileSegment::Kind::Flat)
                << "stage " << i << " z " << z;
        }
    }
    EXPECT_LT(t.stageEndZ[9], t.endZ() - 500.0f) << "the finish needs its run-out";
}

TEST(GreenTrackLayout, EveryStageHasAShortAMediumAndABigTakeOff)
{
    const TrackLayout& t = Layout();
    // Stage, then kind of jump, then how many. Missing entries start at 0 when first touched.
    std::map<int, std::map<Jump::Kind, int>> perStage;
    for (const Jump& j : t.jumps) {
        perStage[j.stage][j.kind]++;
        EXPECT_GT(j.lipZ, t.stageStartZ[static_cast<size_t>(j.stage)]);
        EXPECT_LT(j.lipZ, t.stageEndZ[static_cast<size_t>(j.stage)]);
        EXPECT_GT(j.faceDrop, 0.0f);
    }
    // A stage with no jumps has no entry at all, so the size has to be checked before the loop can
    // vouch for all ten.
    ASSERT_EQ(perStage.size(), 10u);
    for (auto& [stage, kinds] : perStage) {
        EXPECT_EQ(kinds[Jump::Kind::Hop], 1) << stage;
        EXPECT_EQ(kinds[Jump::Kind::Kicker], 1) << stage;
        EXPECT_EQ(kinds[Jump::Kind::Drop], 1) << stage;
        EXPECT_EQ(kinds[Jump::Kind::BigKicker], 1) << stage;
    }
    // The big kicker of a stage is its steepest and tallest take-off.
    for (const Jump& big : t.jumps)
        if (big.kind == Jump::Kind::BigKicker)
            for (const Jump& j : t.jumps)
                if (j.stage == big.stage && &j != &big) {
                    // Compared only with other jumps of the same stage, and strictly, so a tie
                    // fails too. The address test above keeps the big kicker from being compared
                    // with itself.
                    EXPECT_GT(big.lipAngle, j.lipAngle) << big.stage;
                    EXPECT_GT(big.faceDrop, j.faceDrop) << big.stage;
                }
}

TEST(GreenTrackLayout, PieceJoinsFallOnRunningGroundAndCoverTheTrack)
{
    const TrackLayout& t = Layout();
    EXPECT_FLOAT_EQ(t.pieceZ.front(), t.startZ());
    EXPECT_FLOAT_EQ(t.pieceZ.back(), t.endZ());
    for (size_t i = 1; i < t.pieceZ.size(); ++i)
        EXPECT_GT(t.pieceZ[i] - t.pieceZ[i - 1], 1000.0f) << i;
    // Inner joins only: the first and last entries are the ends of the track and have no piece on
    // their far side.
    for (size_t i = 1; i + 1 < t.pieceZ.size(); ++i) {
        // Same grade either side of every join, so the pieces chain in any order.
        const ProfileSegment* s = t.SegmentAt(t.pieceZ[i]);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->kind, ProfileSegment::Kind::Run) << "join " << i;
        EXPECT_NEAR(s->grade(), t.runGrade, 1e-5f);
        // The join must have at least 40 units of the same segment on either side, so the grade
        // does not change close to the seam.
        EXPECT_GE(t.pieceZ[i] - s->z0, 40.0f);
        EXPECT_GE(s->z1 - t.pieceZ[i], 40.0f);
    }
    // The end part holds the finish and the run-out.
    EXPECT_GT(t.stageEndZ[9], t.pieceZ[5]);
}

TEST(GreenTrackLayout, CoinLinesAndTheNoAirZoneLieOnTheRidingSurface)
{
    const TrackLayout& t = Layout();
    ASSERT_GE(t.coinLines.size(), 20u);
    std::map<int, int> linesPerStage;
    for (const auto& line : t.coinLines) {
        EXPECT_GT(line.count, 2);
        // Both ends stay inside the berms, where the surface is level from side to side.
        EXPECT_LE(std::abs(line.from.x), t.bermStart);
        EXPECT_LE(std::abs(line.to.x), t.bermStart);
        // The y of a coin line's end is its z along the track, hence the comparison with the stage
        // limits. The start counts and the end does not, and a line lying between two stages is
        // counted for neither.
        for (int stage = 0; stage < 10; ++stage)
            if (line.from.y >= t.stageStartZ[static_cast<size_t>(stage)] &&
                line.from.y < t.stageEndZ[static_cast<size_t>(stage)])
                linesPerStage[stage]++;
    }
    for (int stage = 0; stage < 10; ++stage)
        EXPECT_GE(linesPerStage[stage], 2) << stage;
    // The zone must have a positive length and begin on running ground.
    EXPECT_LT(t.noAirZoneZ0, t.noAirZoneZ1);
    EXPECT_EQ(t.SegmentAt(t.noAirZoneZ0)->kind, ProfileSegment::Kind::Run);
}

TEST(GreenTrackLayout, SurfaceRisesIntoBermsOnlyAtTheSides)
{
    const TrackLayout& t = Layout();
    // One sample near the start, one near the middle and one near the end of the track.
    for (float z : {500.0f, 20000.0f, 47000.0f}) {
        EXPECT_FLOAT_EQ(t.SurfaceHeight(0, z), t.HeightAt(z));
        EXPECT_FLOAT_EQ(t.SurfaceHeight(-400, z), t.HeightAt(z));
        // At the outer edge the berm has reached its full height, while at 400 from the centre it
        // has not yet begun.
        EXPECT_NEAR(t.SurfaceHeight(487.5f, z) - t.HeightAt(z), t.bermHeight, 0.01f);
        EXPECT_FLOAT_EQ(t.SurfaceHeight(-470, z), t.SurfaceHeight(470, z));
        // The hills must meet the track's edge at the same height, or a crack would show; further
        // out, at 900, they stand above it.
        EXPECT_NEAR(content::FlankHeight(t, 487.5f, z, content::FlankStyle::Hills), t.SurfaceHeight(487.5f, z), 0.01f);
        EXPECT_GT(content::FlankHeight(t, 900, z, content::FlankStyle::Hills), t.SurfaceHeight(487.5f, z));
    }
}

TEST(GreenTrackMeshes, TerrainIsLowPolyFacingUpWithColoursAndMatchesThePhysicsSurface)
{
    const TrackLayout& t = Layout();
    float z0 = t.pieceZ[1], z1 = t.pieceZ[2];
    auto meshes = content::BuildTerrainMeshes(t, z0, z1, content::GreenTerrainColors());
    const engine::Mesh& visual = *meshes.visual;
    const engine::Mesh& collision = *meshes.collision;
    EXPECT_GT(visual.triangleCount(), 1000);
    EXPECT_LT(visual.triangleCount(), 8000);
    EXPECT_EQ(visual.triangleCount(), collision.triangleCount());
    EXPECT_EQ(visual.colors.size(), visual.vertices.size());
    // Both meshes have the same number of triangles, so fewer vertices here means that
    // neighbouring faces share them.
    EXPECT_LT(collision.vertices.size(), visual.vertices.size()) << "the physics surface shares its corners";
    // Every face of the riding surface faces up (clockwise seen from above); none stands upside down.
    for (size_t i = 0; i < collision.triangles.size(); i += 3) {
        const auto& a = collision.vertices[collision.triangles[i]];
        const auto& b = collision.vertices[collision.triangles[i + 1]];
        const auto& c = collision.vertices[collision.triangles[i + 2]];
        // The cross product's y tells which way a face looks. Corners (0,0,0), (0,0,1), (1,0,0)
        // run clockwise from above and give +1; swapping the last two gives -1. Zero passes, so an
        // upright face is allowed.
        EXPECT_GE(engine::Vector3::Cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3;
    }
    // In the piece's own coordinates: it starts at the origin and ends at its exit.
    EXPECT_NEAR(visual.bounds().min().z, 0.0f, 0.01f);
    // Vertices are relative to the piece's start, so the far end lies at the piece's length and
    // not at its z on the track.
    EXPECT_NEAR(visual.bounds().max().z, z1 - z0, 0.01f);
    EXPECT_NEAR(visual.bounds().size().x, 975.0f, 0.5f);
}

} // namespace
