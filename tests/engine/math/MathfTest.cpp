// The angle and interpolation helpers.
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

namespace {

namespace Mathf = engine::Mathf;

TEST(Mathf, DeltaAngleIsTheShortestSignedTurn)
{
    struct Case {
        float current, target, expected;
    };
    // A half turn is reported as +180 whichever way round it is asked, so 180 to 0 gives 180 and
    // not -180. Whole turns drop out first: from 0 to 540 the difference 540 - 360 leaves 180.
    for (Case c : {Case{0, 90, 90}, Case{0, 270, -90}, Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180},
                   Case{180, 0, 180}, Case{720, 30, 30}, Case{-30, 30, 60}, Case{90, -270, 0}, Case{0, 540, 180},
                   Case{-170, 170, -20}, Case{45, 45, 0}}) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        float d = Mathf::DeltaAngle(c.current, c.target);
        EXPECT_NEAR(d, c.expected, 1e-4f);
        // The lower bound is strict and the upper is not, which gives a half turn a single answer.
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
}

TEST(Mathf, MoveTowardsAngleTurnsTheShortWayAndStopsOnTheTarget)
{
    struct Case {
        float current, target, maxDelta, expected;
    };
    // A partial move stays in the revolution of the current angle: 720 toward 30 by 10 gives 730.
    // Once the turn fits in maxDelta the target comes back as given, so 350 toward 10 by 30 gives
    // 10 and not 370.
    for (Case c : {Case{350, 10, 5, 355}, Case{350, 10, 30, 10}, Case{10, 350, 5, 5}, Case{0, 180, 90, 90},
                   Case{0, 90, 90, 90}, Case{720, 30, 10, 730}, Case{0, -90, 45, -45}, Case{30, 30, 1, 30}}) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
        EXPECT_NEAR(Mathf::MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expected, 1e-4f);
    }
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 2, 3), 2);
}

TEST(Mathf, InverseLerpAndClamp01)
{
    struct Case {
        float a, b, value, expected;
    };
    // Reversed ends work too: (2.5 - 10) / (0 - 10) = 0.75. Equal ends must give 0 where the plain
    // formula would divide 0 by 0.
    for (Case c : {Case{0, 10, 5, 0.5f}, Case{10, 0, 2.5f, 0.75f}, Case{0, 10, -5, 0}, Case{0, 10, 15, 1},
                   Case{5, 5, 5, 0}, Case{-10, 10, 0, 0.5f}, Case{2, 4, 4, 1}}) {
        SCOPED_TRACE(testing::Message() << "(" << c.a << ", " << c.b << ", " << c.value << ")");
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.value), c.expected);
    }
    struct Clamp {
        float value, expected;
    };
    for (Clamp c : {Clamp{-1, 0}, Clamp{0, 0}, Clamp{0.3f, 0.3f}, Clamp{1, 1}, Clamp{2, 1}})
        EXPECT_FLOAT_EQ(Mathf::Clamp01(c.value), c.expected) << c.value;
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5);
    // The result is not wrapped: 350 plus half of the 20 degree turn is 360, not 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360, 1e-4f);
}

} // namespace
