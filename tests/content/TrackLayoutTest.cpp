#include "content/race/TrackLayout.h"
#include "content/race/TrackMeshes.h"
#include "content/world/PlanetScenery.h"

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/world/PlanetLook.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using content::Jump;
using content::ProfileSegment;
using content::TrackLayout;

// The tests share this one layout and only read it, so their order does not matter.
const TrackLayout& Layout() { return content::GreenTrackLayout(); }

constexpr float kRaceSpeed = 150.0f;

// A stage's take-offs: the humps of a row of rollers aside.
std::vector<const Jump*> TakeOffs(const TrackLayout& t, int stage = -1)
{
    std::vector<const Jump*> out;
    for (const Jump& j : t.jumps)
        if (j.kind != Jump::Kind::Roller && (stage < 0 || j.stage == stage))
            out.push_back(&j);
    return out;
}

// Plain ground from one take-off's lip to the next one's ramp, within the stages.
float MeanGap(const TrackLayout& t)
{
    float sum = 0;
    int n = 0;
    for (int stage = 0; stage < 10; ++stage) {
        auto offs = TakeOffs(t, stage);
        for (size_t i = 1; i < offs.size(); ++i) {
            sum += offs[i]->rampZ - offs[i - 1]->lipZ;
            ++n;
        }
    }
    return n ? sum / static_cast<float>(n) : 0.0f;
}

float LongestFlight(const TrackLayout& t)
{
    float longest = 0;
    for (const Jump* j : TakeOffs(t))
        longest = std::max(longest, t.FlightFrom(*j, kRaceSpeed).time);
    return longest;
}

// Menu planet p's layout.
class PlanetLayout : public testing::TestWithParam<int> {
protected:
    const TrackLayout& t = content::TrackLayoutOf(content::kMenuPlanets[static_cast<size_t>(GetParam())]);
};

TEST_P(PlanetLayout, SpansTheWorldScaleAndEndsShortOfTheLeadPoint)
{
    EXPECT_NEAR(2.0f * t.halfWidth, 975.0f, 1.0f);
    EXPECT_GE(t.halfWidth, 487.4f); // riders are clamped to ±487.4 and must stay over ground
    EXPECT_FLOAT_EQ(t.startZ(), 0.0f);
    EXPECT_NEAR(t.endZ() - t.startZ(), 48000.0f, 1000.0f);
    float descent = t.HeightAt(t.startZ()) - t.HeightAt(t.endZ());
    EXPECT_NEAR(descent, 5000.0f, 250.0f);
    // Short of (105, -5012, 48509): behind it along z and above it.
    EXPECT_LT(t.endZ(), 48509.0f);
    EXPECT_GT(t.HeightAt(t.endZ()), -5012.0f);
}

TEST_P(PlanetLayout, ProfileIsOneUnbrokenChainTowardPlusZRunningDownhill)
{
    ASSERT_FALSE(t.segments.empty());
    for (size_t i = 1; i < t.segments.size(); ++i) {
        EXPECT_FLOAT_EQ(t.segments[i].z0, t.segments[i - 1].z1) << i;
        EXPECT_FLOAT_EQ(t.segments[i].y0, t.segments[i - 1].y1) << i;
        EXPECT_GT(t.segments[i].length(), 0.0f) << i;
    }
    // The plain runs fall too, but not so steeply that every hop becomes a long flight.
    EXPECT_LT(t.runGrade, -0.005f);
    EXPECT_GT(t.runGrade, -0.12f);
}

TEST_P(PlanetLayout, TenStagesInOrderEachStartingPastTheGateBeforeIt)
{
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_LT(t.stageStartZ[i], t.stageEndZ[i]) << i;
        EXPECT_GT(t.stageEndZ[i] - t.stageStartZ[i], 3000.0f) << "stage " << i << " takes half a minute or so";
        EXPECT_LT(t.stageEndZ[i] - t.stageStartZ[i], 6500.0f) << i;
        if (i > 0) {
            EXPECT_GT(t.stageStartZ[i], t.stageEndZ[i - 1] + 20.0f) << "riders must stand past gate " << i;
        }
        // Gates and start lines sit on plain running ground, never on a take-off.
        for (float z : {t.stageStartZ[i], t.stageEndZ[i]}) {
            const ProfileSegment* s = t.SegmentAt(z);
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->kind == ProfileSegment::Kind::Run || s->kind == ProfileSegment::Kind::Flat)
                << "stage " << i << " z " << z;
        }
        // The stage's dressing (flags, a crate, a confetti line) stands on the calm ground past its start.
        const ProfileSegment* calm = t.SegmentAt(t.stageStartZ[i] + 1.0f);
        ASSERT_NE(calm, nullptr);
        EXPECT_EQ(calm->kind, ProfileSegment::Kind::Run) << i;
        EXPECT_GE(calm->z1, t.stageStartZ[i] + 350.0f) << i;
    }
    EXPECT_LT(t.stageEndZ[9], t.endZ() - 500.0f) << "the finish needs its run-out";
}

TEST_P(PlanetLayout, EveryStageHasTakeOffsAndAFlightThatEarnsTheFlip)
{
    for (int stage = 0; stage < 10; ++stage) {
        auto offs = TakeOffs(t, stage);
        EXPECT_GE(offs.size(), 2u) << stage;
        float longest = 0;
        for (const Jump* j : offs) {
            EXPECT_GT(j->lipZ, t.stageStartZ[static_cast<size_t>(stage)]);
            EXPECT_LT(j->lipZ, t.stageEndZ[static_cast<size_t>(stage)]);
            EXPECT_GE(j->faceDrop, 0.0f);
            EXPECT_LE(j->lipAngle, 24.0f) << "steeper ramps take the rider's speed";
            longest = std::max(longest, t.FlightFrom(*j, kRaceSpeed).time);
        }
        EXPECT_GT(longest, 2.0f) << "stage " << stage << ": a flight long enough for the flip and the boost";
    }
}

// A body meeting a rising face at speed goes through it: no ramp rises where a flight off the take-off
// before it comes down, at the speed the take-off is met at (faster for a while after a landing boost).
TEST_P(PlanetLayout, NoRampRisesWhereAFlightComesDown)
{
    for (const Jump* j : TakeOffs(t)) {
        EXPECT_GE(j->speed, kRaceSpeed);
        EXPECT_LE(j->speed, kRaceSpeed + 100.0f);
        const content::Flight f = t.FlightFrom(*j, j->speed);
        EXPECT_GT(f.touchdownZ, j->lipZ);
        for (const ProfileSegment& s : t.segments) {
            if (s.kind == ProfileSegment::Kind::Ramp && s.z0 > j->lipZ + 1.0f) {
                EXPECT_GT(s.z0, f.touchdownZ + 60.0f) << "a ramp at " << s.z0 << " under the flight off " << j->lipZ;
            }
        }
    }
}

TEST_P(PlanetLayout, PieceJoinsFallOnRunningGroundAndCoverTheTrack)
{
    EXPECT_FLOAT_EQ(t.pieceZ.front(), t.startZ());
    EXPECT_FLOAT_EQ(t.pieceZ.back(), t.endZ());
    for (size_t i = 1; i < t.pieceZ.size(); ++i)
        EXPECT_GT(t.pieceZ[i] - t.pieceZ[i - 1], 1000.0f) << i;
    for (size_t i = 1; i + 1 < t.pieceZ.size(); ++i) {
        // Same grade either side of every join, so the pieces chain in any order.
        const ProfileSegment* s = t.SegmentAt(t.pieceZ[i]);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->kind, ProfileSegment::Kind::Run) << "join " << i;
        EXPECT_NEAR(s->grade(), t.runGrade, 1e-5f);
        EXPECT_GE(t.pieceZ[i] - s->z0, 40.0f);
        EXPECT_GE(s->z1 - t.pieceZ[i], 40.0f);
    }
    // The end part holds the finish and the run-out.
    EXPECT_GT(t.stageEndZ[9], t.pieceZ[5]);
}

TEST_P(PlanetLayout, CoinLinesAndTheNoAirZoneLieOnTheRidingSurface)
{
    ASSERT_GE(t.coinLines.size(), 20u);
    std::map<int, int> linesPerStage;
    for (const auto& line : t.coinLines) {
        EXPECT_GT(line.count, 2);
        EXPECT_LE(std::abs(line.from.x), t.bermStart);
        EXPECT_LE(std::abs(line.to.x), t.bermStart);
        for (int stage = 0; stage < 10; ++stage)
            if (line.from.y >= t.stageStartZ[static_cast<size_t>(stage)] &&
                line.from.y < t.stageEndZ[static_cast<size_t>(stage)])
                linesPerStage[stage]++;
    }
    for (int stage = 0; stage < 10; ++stage)
        EXPECT_GE(linesPerStage[stage], 2) << stage;
    EXPECT_LT(t.noAirZoneZ0, t.noAirZoneZ1);
    EXPECT_EQ(t.SegmentAt(t.noAirZoneZ0)->kind, ProfileSegment::Kind::Run);
    EXPECT_EQ(t.SegmentAt(t.noAirZoneZ1)->kind, ProfileSegment::Kind::Run);
}

TEST_P(PlanetLayout, SurfaceRisesIntoBermsOnlyAtTheSides)
{
    for (float z : {500.0f, 20000.0f, 47000.0f}) {
        EXPECT_FLOAT_EQ(t.SurfaceHeight(0, z), t.HeightAt(z));
        EXPECT_FLOAT_EQ(t.SurfaceHeight(-400, z), t.HeightAt(z));
        EXPECT_NEAR(t.SurfaceHeight(487.5f, z) - t.HeightAt(z), t.bermHeight, 0.01f);
        EXPECT_FLOAT_EQ(t.SurfaceHeight(-470, z), t.SurfaceHeight(470, z));
        EXPECT_NEAR(content::FlankHeight(t, 487.5f, z, content::FlankStyle::Hills), t.SurfaceHeight(487.5f, z), 0.01f);
        EXPECT_GT(content::FlankHeight(t, 900, z, content::FlankStyle::Hills), t.SurfaceHeight(487.5f, z));
    }
}

INSTANTIATE_TEST_SUITE_P(MenuPlanets, PlanetLayout, testing::Range(0, 10), [](const testing::TestParamInfo<int>& info) {
    return content::LookOf(content::kMenuPlanets[static_cast<size_t>(info.param)]).name;
});

TEST(GreenTrackLayout, EveryStageHasAShortAMediumAndABigTakeOff)
{
    const TrackLayout& t = Layout();
    std::map<int, std::map<Jump::Kind, int>> perStage;
    for (const Jump& j : t.jumps) {
        perStage[j.stage][j.kind]++;
        EXPECT_GT(j.faceDrop, 0.0f);
    }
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
                    EXPECT_GT(big.lipAngle, j.lipAngle) << big.stage;
                    EXPECT_GT(big.faceDrop, j.faceDrop) << big.stage;
                }
    // Its stages are all as long, each finish at the same place.
    for (size_t i = 1; i < 10; ++i)
        EXPECT_NEAR(t.stageEndZ[i] - t.stageEndZ[i - 1], t.stageEndZ[1] - t.stageEndZ[0], 1.0f);
}

// What a rider meets along a track: each take-off's kind, steepness and step, and where it stands.
struct TakeOffMark {
    Jump::Kind kind;
    int angle, drop;
    float z;
};

std::vector<TakeOffMark> Sequence(const TrackLayout& t)
{
    std::vector<TakeOffMark> out;
    for (const Jump& j : t.jumps)
        out.push_back({j.kind, static_cast<int>(std::lround(j.lipAngle)), static_cast<int>(std::lround(j.faceDrop)), j.lipZ});
    return out;
}

TEST(PlanetLayouts, EveryPlanetRidesItsOwnTrackNotAnotherOnesMovedOrResized)
{
    for (size_t a = 0; a < content::kMenuPlanets.size(); ++a)
        for (size_t b = a + 1; b < content::kMenuPlanets.size(); ++b) {
            const TrackLayout& ta = content::TrackLayoutOf(content::kMenuPlanets[a]);
            const TrackLayout& tb = content::TrackLayoutOf(content::kMenuPlanets[b]);
            const std::string pair = content::LookOf(content::kMenuPlanets[a]).name + " and " +
                                     content::LookOf(content::kMenuPlanets[b]).name;
            EXPECT_NE(&ta, &tb);
            // Kinds in a different order, or other sizes...
            const auto sa = Sequence(ta), sb = Sequence(tb);
            bool sameShapes = sa.size() == sb.size();
            for (size_t i = 0; sameShapes && i < sa.size(); ++i)
                sameShapes = sa[i].kind == sb[i].kind && sa[i].angle == sb[i].angle && sa[i].drop == sb[i].drop;
            EXPECT_FALSE(sameShapes) << pair;
            // ...and most take-offs of one stand where the other has none.
            int shared = 0;
            for (const TakeOffMark& m : sa)
                for (const TakeOffMark& n : sb)
                    if (std::abs(m.z - n.z) < 40.0f) {
                        ++shared;
                        break;
                    }
            EXPECT_LT(shared, static_cast<int>(sa.size()) / 2) << pair;
            // The pieces the map generator chains differ: the ground under them is not the same.
            int sameHeight = 0;
            for (float z = 1000; z < 46000; z += 500)
                sameHeight += std::abs((ta.HeightAt(z) - ta.HeightAt(0)) - (tb.HeightAt(z) - tb.HeightAt(0))) < 1.0f;
            EXPECT_LT(sameHeight, 10) << pair;
        }
}

TEST(PlanetLayouts, SomeRideTighterAndSomeFlyLongerThanTheGreenPlanet)
{
    const TrackLayout& green = Layout();
    auto of = [](LevelType type) -> const TrackLayout& { return content::TrackLayoutOf(type); };
    // Take-offs close together.
    for (LevelType tight : {LevelType::lavaLevel, LevelType::retroLevel, LevelType::forestLevel, LevelType::waterLevel})
        EXPECT_LT(MeanGap(of(tight)), 0.65f * MeanGap(green)) << content::LookOf(tight).name;
    // Launches into longer flights.
    for (LevelType longer : {LevelType::highGrassLevel, LevelType::candyLevel, LevelType::snowLevel, LevelType::waterLevel})
        EXPECT_GT(LongestFlight(of(longer)), LongestFlight(green) + 1.0f) << content::LookOf(longer).name;
    // Every finish at the same place: every run-out as long.
    for (LevelType type : content::kMenuPlanets)
        EXPECT_FLOAT_EQ(of(type).stageEndZ[9], green.stageEndZ[9]) << content::LookOf(type).name;
}

TEST(PlanetLayouts, TheWaterPlanetAsksMoreThanTheGreenPlanet)
{
    const TrackLayout& green = Layout();
    const TrackLayout& water = content::TrackLayoutOf(LevelType::waterLevel);
    EXPECT_GT(TakeOffs(water).size(), TakeOffs(green).size() + 20);
    EXPECT_LT(MeanGap(water), MeanGap(green));
    EXPECT_GT(LongestFlight(water), LongestFlight(green));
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
