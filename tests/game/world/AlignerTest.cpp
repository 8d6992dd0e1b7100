// Standing props on the ground: tilted to the slope, sunk with a random heading, or left alone.
#include "WorldFixture.h"

#include "engine/math/Quaternion.h"
#include "game/world/Aligner.h"

#include <cmath>
#include <set>

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using worldtest::WorldFixture;

// Test bench for one prop at a time over slabs made by the fixture. Cases run in loops inside a
// single engine, so each loop destroys its own prop and ground at the end of a pass; leftovers
// would sit in the path of the next case's rays.
class AlignerTest : public WorldFixture {
protected:
    // Both scale bounds start at 1, so a test that cares about size overrides them after this
    // returns and before it calls ReAlign or RandomScale.
    Aligner& Prop(const Vector3& at, bool canAlign, bool ownCollider = false)
    {
        auto& go = GameObject::Create("Prop");
        go.transform().SetPosition(at);
        if (ownCollider) {
            // Taller than the 2-unit lift of the first ray, which then starts inside it.
            auto& box = go.AddComponent<engine::BoxCollider>();
            // With its centre at 6 and a height of 12, the box spans local y 0 to 12: its base
            // lies at the prop's origin, and a point 2 units up is well inside.
            box.size = {3, 12, 3};
            box.center = {0, 6, 0};
            go.layer = engine::Layer::Obstracle;
        }
        auto& aligner = go.AddComponent<Aligner>();
        aligner.canAlign = canAlign;
        aligner.scaleMin = 1.0f;
        aligner.scaleMax = 1.0f;
        return aligner;
    }
};

// The tolerance applies to each axis separately, so the distance between the two points may reach
// about 1.7 times it.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// An alignable prop takes its up direction from the ground it finds and keeps its position. The
// cases with their own collider also show that the prop's own box is not taken for the ground.
TEST_F(AlignerTest, TiltsToTheSlopeAndKeepsItsPlace)
{
    struct Case {
        Vector3 slope;
        bool ownCollider;
    };
    for (Case c : {Case{{20, 0, 0}, false}, Case{{0, 0, -15}, false}, Case{{-12, 30, 8}, true}, Case{{0, 0, 0}, true}}) {
        GameObject& ground = Slab({0, 10, 0}, c.slope);
        // The slab's own up axis is the normal of its top face, which gives the expected tilt
        // without going through a raycast.
        const Vector3 surface = ground.transform().up();
        // 1 unit above the slope's surface point under the origin column.
        const Vector3 at = Vector3(0, 10, 0) + surface * 1.0f;
        Aligner& prop = Prop(at, true, c.ownCollider);
        // The vector passed in is straight up, so on the sloped cases a prop that merely kept it
        // would fail the next check.
        prop.ReAlign(Vector3::up());

        EXPECT_TRUE(prop.isAligned);
        ExpectNear(prop.transform().up(), surface, 1e-3f, "up follows the ground");
        ExpectNear(prop.transform().position(), at, 1e-4f, "stays where it was");
        const Vector3 s = prop.transform().localScale();
        EXPECT_FLOAT_EQ(s.x, s.y);
        EXPECT_FLOAT_EQ(s.x, s.z);
        // With both bounds at 1 an alignable prop draws its scale between 1 x scaleMin and 5 x
        // scaleMax, hence 1 to 5.
        EXPECT_GE(s.x, 1.0f);
        EXPECT_LE(s.x, 5.0f);
        engine.DestroyImmediate(ground);
        engine.DestroyImmediate(prop.gameObject());
    }
}

// With canAlign off the prop ignores the slope: it is lowered below the ground along world y,
// turned about y only, and scaled from a different range than an alignable one.
TEST_F(AlignerTest, SinksEightUnitsWithARandomHeadingAndNoPitchOrRoll)
{
    struct Case {
        Vector3 slope;
        bool scaledZ;
    };
    std::set<int> headings;
    for (Case c : {Case{{0, 0, 0}, false}, Case{{0, 0, 0}, true}, Case{{18, 0, 0}, false}, Case{{0, 40, -10}, true}}) {
        GameObject& ground = Slab({5, 20, -3}, c.slope);
        Aligner& prop = Prop({5, 21.5f, -3}, false);
        prop.scaledZ = c.scaledZ;
        // For such a prop the range is 5 x scaleMin to 11 x scaleMax: 5 x 0.2 = 1 and 11 x 0.2 =
        // 2.2.
        prop.scaleMin = 0.2f; // v in [1, 2.2]
        prop.scaleMax = 0.2f;
        prop.ReAlign(Vector3::up());

        EXPECT_TRUE(prop.isAligned);
        // The ray from 1 unit above meets the top face in the column under the prop.
        engine::RaycastHit hit;
        // The expected height comes from a separate ray dropped from y = 60. It starts far above
        // the slab, and this prop was given no collider that could stop it.
        ASSERT_TRUE(engine::PhysicsWorld::Of(engine).Raycast({5, 60, -3}, Vector3::down(), hit));
        ExpectNear(prop.transform().position(), hit.point - Vector3(0, 8, 0), 1e-3f, "8 units below the ground");
        const Vector3 euler = prop.transform().eulerAngles();
        EXPECT_NEAR(std::fmod(euler.x + 360.0f, 360.0f), 0.0f, 1e-2f);
        EXPECT_NEAR(std::fmod(euler.z + 360.0f, 360.0f), 0.0f, 1e-2f);
        // Headings are cut to whole degrees, so two draws within the same degree count as one.
        headings.insert(static_cast<int>(euler.y));
        const Vector3 s = prop.transform().localScale();
        EXPECT_GE(s.x, 1.0f);
        EXPECT_LE(s.x, 2.2f + 1e-5f);
        EXPECT_FLOAT_EQ(s.y, s.x);
        // scaledZ stretches z alone: a drawn scale of 1.5 gives 1.5, 1.5 and 33.
        EXPECT_FLOAT_EQ(s.z, c.scaledZ ? s.x * 22.0f : s.x);
        engine.DestroyImmediate(ground);
        engine.DestroyImmediate(prop.gameObject());
    }
    EXPECT_GT(headings.size(), 1u) << "the heading is drawn afresh";
}

// The first thing below decides. A hit on something that isn't ground still sets isAligned, so
// that flag alone doesn't prove the prop was tilted or sunk.
TEST_F(AlignerTest, SomethingElseBelowSetsAlignedButLeavesThePropAlone)
{
    for (bool canAlign : {true, false}) {
        GameObject& ground = Slab({0, 0, 0}, {25, 0, 0});
        // The crate lies between the prop at y = 6 and the ground at y = 0. It tilts about z and
        // the ground about x, so taking the normal of either would show up in the prop's up axis.
        GameObject& crate = Slab({0, 5, 0}, {0, 0, 30}, engine::Layer::Default, "Crate");
        Aligner& prop = Prop({0, 6, 0}, canAlign);
        prop.ReAlign(Vector3::up());

        EXPECT_TRUE(prop.isAligned) << canAlign;
        ExpectNear(prop.transform().position(), {0, 6, 0}, 1e-5f, "not moved");
        ExpectNear(prop.transform().up(), Vector3::up(), 1e-5f, "not turned");
        engine.DestroyImmediate(ground);
        engine.DestroyImmediate(crate);
        engine.DestroyImmediate(prop.gameObject());
    }
}

// Only alignable props cast again after a miss. With canAlign off, one miss is final.
TEST_F(AlignerTest, SunkPropOverAGapStaysAndIsNotRetried)
{
    Aligner& prop = Prop({0, 50, 0}, false);
    prop.ReAlign(Vector3::up());
    EXPECT_FALSE(prop.isAligned);
    // The slab arrives after the only cast, so just a later retry could find it.
    Slab({0, 10, 0});
    Frames(90);
    EXPECT_FALSE(prop.isAligned);
    ExpectNear(prop.transform().position(), {0, 50, 0}, 1e-5f, "left hanging");
}

// The first ray misses: ten more casts follow, at once and then every 0.1 s. Ground that appears
// before the tenth is found; ground that appears after it never is.
TEST_F(AlignerTest, AFirstMissIsFollowedByTenCastsATenthOfASecondApart)
{
    // Nine waits separate the ten casts. At 60 fps 0.1 s is 6 frames and at 30 fps it is 3, so the
    // last cast falls near 0.9 s; the appearance times lie on either side of that limit.
    struct Case {
        double dt;
        double groundAppearsAt;
        bool found;
    };
    // At 144 fps a 0.1 s wait lasts 15 frames, so the tenth cast comes at 0.9375 s.
    for (Case c : {Case{1.0 / 60.0, 0.45, true}, Case{1.0 / 60.0, 0.85, true}, Case{1.0 / 60.0, 0.95, false},
                   Case{1.0 / 30.0, 0.85, true}, Case{1.0 / 30.0, 0.95, false}, Case{1.0 / 144.0, 0.92, true},
                   Case{1.0 / 144.0, 0.96, false}}) {
        const Vector3 at(300, 40, 0);
        Aligner& prop = Prop(at, true);
        // The engine's clock runs on from case to case, so times are measured from this start.
        const double t0 = engine.clockTime();
        prop.ReAlign(Vector3::up());
        ASSERT_FALSE(prop.isAligned);

        GameObject* ground = nullptr;
        // 1.5 s runs well past the last cast, so a late slab has ample time to be wrongly picked
        // up. It also exceeds each groundAppearsAt, so ground is set by the time it is
        // dereferenced below.
        while (engine.clockTime() - t0 < 1.5) {
            // The slab is made before the frame runs, so the first frame starting at or after the
            // chosen time already sees it.
            if (!ground && engine.clockTime() - t0 >= c.groundAppearsAt)
                ground = &Slab({300, 20, 0}, {14, 0, 0});
            Frames(1, c.dt);
        }
        EXPECT_EQ(prop.isAligned, c.found) << "ground at " << c.groundAppearsAt << " dt " << c.dt;
        const Vector3 expectedUp = c.found ? ground->transform().up() : Vector3::up();
        ExpectNear(prop.transform().up(), expectedUp, 1e-3f, "tilted only when found");
        ExpectNear(prop.transform().position(), at, 1e-5f, "the retries never move it");
        engine.DestroyImmediate(*ground);
        engine.DestroyImmediate(prop.gameObject());
    }
}

TEST_F(AlignerTest, ScaleRule)
{
    // The bounds follow from canAlign: 1 x scaleMin to 5 x scaleMax when on, 5 x scaleMin to 11 x
    // scaleMax when off. So 0.5 and 0.2 give 0.5 to 1.0, which works although scaleMin is the
    // larger, and 0.2 and 0.3 give 1.0 to 3.3.
    struct Case {
        bool canAlign;
        float scaleMin, scaleMax;
        float low, high;
    };
    for (Case c : {Case{true, 1, 1, 1, 5}, Case{true, 0.5f, 0.2f, 0.5f, 1.0f}, Case{false, 1, 1, 5, 11},
                   Case{false, 0.2f, 0.3f, 1.0f, 3.3f}}) {
        Aligner& prop = Prop({}, c.canAlign);
        prop.scaleMin = c.scaleMin;
        prop.scaleMax = c.scaleMax;
        float lowest = 1e9f, highest = -1e9f;
        // If the draw is uniform, 400 samples miss a given twentieth of the range with a chance of
        // about one in a billion, so the spread checks below hardly ever fail by luck.
        for (int i = 0; i < 400; ++i) {
            prop.RandomScale();
            const float v = prop.transform().localScale().x;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        EXPECT_GE(lowest, c.low);
        EXPECT_LE(highest, c.high + 1e-5f);
        // Spread over the whole range, not a corner of it.
        EXPECT_LT(lowest, c.low + 0.05f * (c.high - c.low));
        // For the range 1 to 5 the margin is 0.2: the smallest draw must fall below 1.2 and the
        // largest must exceed 4.8.
        EXPECT_GT(highest, c.high - 0.05f * (c.high - c.low));
        engine.DestroyImmediate(prop.gameObject());
    }
}

} // namespace
