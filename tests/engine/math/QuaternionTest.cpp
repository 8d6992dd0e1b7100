// Rotations in the world's conventions: left-handed, +y up, +z forward, R = Ry * Rx * Rz, degrees.
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <ostream>
#include <vector>

namespace engine {
// GoogleTest finds these printers by argument-dependent lookup, so they have to sit in the
// namespace of the types they print.
void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
void PrintTo(const Quaternion& q, std::ostream* os)
{
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
} // namespace engine

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
namespace Mathf = engine::Mathf;

// The sine and cosine of 45 degrees, about 0.7071.
const float kHalf = std::sqrt(0.5f);

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Two quaternions are the same rotation when they turn every axis alike.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tolerance = 1e-4f)
{
    // Comparing turned axes instead of components lets q and -q pass as equal, since both describe
    // one rotation.
    for (Vector3 axis : {Vector3::right(), Vector3::up(), Vector3::forward()})
        ExpectNear(a * axis, b * axis, tolerance);
}

float Length(const Quaternion& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

// Angles handed to Euler, in degrees and in any range, with the equivalent angles expected from
// eulerAngles.
struct EulerCase {
    Vector3 given;
    Vector3 readBack; // in [0, 360)
};

class EulerRoundTrip : public testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, ReadsBackInRangeAsTheSameRotation)
{
    const EulerCase& c = GetParam();
    Quaternion q = Quaternion::Euler(c.given);
    Vector3 e = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(e[i], 0.0f) << "component " << i;
        EXPECT_LT(e[i], 360.0f) << "component " << i;
        // DeltaAngle compares across the wrap: a read-back of 359.99 against an expected 0 counts
        // as 0.01 off, not 359.99.
        EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.readBack[i]), 0.0f, 0.02f) << "component " << i;
    }
    // Building the rotation again from the angles catches a triple that is in range but belongs to
    // another rotation.
    ExpectSameRotation(Quaternion::Euler(e), q);
}

// At pitch 90 the yaw read back is yaw minus roll, 30 - 20 = 10; at pitch 270 it is their sum, 30
// + 20 = 50. Only that combination can be recovered there, so roll is given as 0.
INSTANTIATE_TEST_SUITE_P(
    Math, EulerRoundTrip,
    testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                    EulerCase{{-30, -45, -60}, {330, 315, 300}}, EulerCase{{45, 400, 0}, {45, 40, 0}},
                    EulerCase{{0, 180, 0}, {0, 180, 0}}, EulerCase{{89, 10, 5}, {89, 10, 5}},
                    EulerCase{{271, 200, 350}, {271, 200, 350}},
                    // Pitch past 90 comes back as the mirrored pitch with yaw and roll turned half round.
                    EulerCase{{120, 0, 0}, {60, 180, 180}}, EulerCase{{100, 30, 10}, {80, 210, 190}},
                    EulerCase{{-100, 30, 10}, {280, 210, 190}}, EulerCase{{180, 0, 0}, {0, 180, 180}},
                    // Close to straight up or down yaw and roll still come back apart.
                    EulerCase{{89.9f, 30, 20}, {89.9f, 30, 20}}, EulerCase{{90.1f, 30, 20}, {89.9f, 210, 200}},
                    EulerCase{{269.9f, 30, 20}, {270.1f, 210, 200}}, EulerCase{{89.8f, 0, 45}, {89.8f, 0, 45}}, EulerCase{{-89.9f, 10, 5}, {270.1f, 10, 5}},
                    // Straight up or down: roll folds into yaw and reads as 0.
                    EulerCase{{90, 30, 20}, {90, 10, 0}}, EulerCase{{270, 30, 20}, {270, 50, 0}}));

TEST(Quaternion, EulerReadBackNearStraightUpOrDownIsStillTheSameRotation)
{
    // The largest turn, in degrees, between a rotation and the one its read-back angles build.
    auto error = [](const Quaternion& a, const Quaternion& b) {
        float worst = 0.0f;
        // One axis alone could miss an error, because a turn about that axis leaves it in place;
        // the worst of three does not.
        for (Vector3 axis : {Vector3::right(), Vector3::up(), Vector3::forward()})
            worst = std::max(worst, (a * axis - b * axis).magnitude() * Mathf::Rad2Deg); // chord ~ angle
        return worst;
    };
    float worst = 0.0f;
    float worstPitch = 0.0f;
    for (float base : {90.0f, -90.0f}) {
        // Sweeps half a degree to either side of each pole, 1000 * 0.0005 = 0.5, in steps fine
        // enough to land on both sides of the switch to the straight-up formula.
        for (int i = -1000; i <= 1000; ++i) {
            // Pitch is worked out from the index, so rounding does not add up over the 2001 steps.
            float pitch = base + 0.0005f * static_cast<float>(i);
            // Only x and y of these vectors are used, as yaw and roll.
            for (Vector3 yawRoll : {Vector3(0, 0, 0), Vector3(30, 20, 0), Vector3(123, 77, 0), Vector3(200, 170, 0)}) {
                Quaternion q = Quaternion::Euler(pitch, yawRoll.x, yawRoll.y);
                float e = error(q, Quaternion::Euler(q.eulerAngles()));
                // The pitch is kept along with the error so that a failure names the angle to look
                // at.
                if (e > worst) {
                    worst = e;
                    worstPitch = pitch;
                }
            }
        }
    }
    EXPECT_LT(worst, 0.05f) << "at pitch " << worstPitch;
}

// One direction before and after the rotation given by the Euler angles.
struct TurnCase {
    const char* what;
    Vector3 euler;
    Vector3 in;
    Vector3 out;
};

class EulerOrder : public testing::TestWithParam<TurnCase> {};

TEST_P(EulerOrder, RollThenPitchThenYaw)
{
    const TurnCase& c = GetParam();
    Quaternion q = Quaternion::Euler(c.euler);
    ExpectNear(q * c.in, c.out);
    // The matrix built from the quaternion has to turn the vector the same way, which ties the two
    // representations to one convention.
    ExpectNear(Matrix4x4::Rotate(q).MultiplyVector(c.in), c.out);
    // Composing by hand in the stated order gives the same.
    Quaternion byHand = Quaternion::AngleAxis(c.euler.y, Vector3::up()) *
                        Quaternion::AngleAxis(c.euler.x, Vector3::right()) *
                        Quaternion::AngleAxis(c.euler.z, Vector3::forward());
    // In a product the rightmost factor acts first, so roll stands last and yaw first.
    ExpectSameRotation(byHand, q);
}

// The last row shows the whole order: roll 90 takes up to -x, pitch 90 turns about x and leaves it
// there, and yaw 90 carries -x to +z. Test names are built from the index, because GoogleTest
// names may not hold the spaces and commas of the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Math, EulerOrder,
    testing::Values(TurnCase{"positive yaw turns forward toward +x", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                    TurnCase{"yaw 30", {0, 30, 0}, {0, 0, 1}, {0.5f, 0, std::sqrt(3.0f) / 2}},
                    TurnCase{"positive pitch tips forward down", {30, 0, 0}, {0, 0, 1}, {0, -0.5f, std::sqrt(3.0f) / 2}},
                    TurnCase{"positive roll lifts right toward up", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                    // Pitch first, then yaw: forward points down (yaw first would leave it at +x).
                    TurnCase{"pitch 90 then yaw 90, forward", {90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
                    TurnCase{"pitch 90 then yaw 90, up", {90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
                    // Roll first, then yaw: up goes to -x, then to +z.
                    TurnCase{"roll 90 then yaw 90, up", {0, 90, 90}, {0, 1, 0}, {0, 0, 1}},
                    TurnCase{"all three", {90, 90, 90}, {0, 1, 0}, {0, 0, 1}}),
    [](const testing::TestParamInfo<TurnCase>& info) { return "Case" + std::to_string(info.index); });

TEST(Quaternion, FromUpOntoASlopeNormalTiltsByTheSlopeAngle)
{
    // s is 0.5 and c about 0.866, so the normals below lean exactly 30 degrees from up. The last
    // of them has length 2 and must give the same tilt as its unit form.
    float s = std::sin(30 * Mathf::Deg2Rad), c = std::cos(30 * Mathf::Deg2Rad);
    struct Case {
        Vector3 normal;
        Vector3 euler;
    };
    // Leaning toward +z is a positive pitch; leaning toward +x a negative roll.
    for (Case k : {Case{{0, c, s}, {30, 0, 0}}, Case{{0, c, -s}, {330, 0, 0}}, Case{{s, c, 0}, {0, 0, 330}},
                   Case{{0, 2 * c, 2 * s}, {30, 0, 0}}}) {
        Quaternion q = Quaternion::FromToRotation(Vector3::up(), k.normal);
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), 30.0f, 0.01f);
        ExpectNear(q * Vector3::up(), k.normal.normalized());
        // With the shortest turn one of the two axes swings by 30 degrees and the other stays put,
        // so the sum is 30. An added twist about the normal would raise it.
        EXPECT_NEAR(Vector3::Angle(q * Vector3::forward(), Vector3::forward()) +
                        Vector3::Angle(q * Vector3::right(), Vector3::right()),
                    30.0f, 0.01f); // only the axis that leans turns
        Vector3 e = q.eulerAngles();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(Mathf::DeltaAngle(e[i], k.euler[i]), 0.0f, 0.01f);
        EXPECT_NEAR(Length(q), 1.0f, 1e-6f);
    }
    // Same and opposite directions.
    ExpectSameRotation(Quaternion::FromToRotation(Vector3::up(), Vector3::up()), Quaternion::identity());
    // For opposite directions any axis square to them will do, so the tests check where the vector
    // ends up and not which rotation was chosen.
    ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::down()) * Vector3::up(), Vector3::down());
    ExpectNear(Quaternion::FromToRotation(Vector3::forward(), Vector3::back()) * Vector3::forward(), Vector3::back());
}

TEST(Quaternion, LookRotation)
{
    struct Case {
        Vector3 forward;
        Vector3 up;
        Vector3 euler;
    };
    // Neither direction has to be of unit length. Looking along +z with +x as up is a roll of -90,
    // which reads as 270.
    for (Case k : {Case{{1, 0, 0}, {0, 1, 0}, {0, 90, 0}}, Case{{0, 0, -1}, {0, 1, 0}, {0, 180, 0}},
                   Case{{1, 0, 1}, {0, 1, 0}, {0, 45, 0}}, Case{{0, -1, 1}, {0, 1, 0}, {45, 0, 0}},
                   Case{{0, 0, 5}, {1, 0, 0}, {0, 0, 270}}, Case{{3, 4, 0}, {0, 1, 0}, {0, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << "forward (" << k.forward.x << ", " << k.forward.y << ", " << k.forward.z
                                        << ")");
        Quaternion q = Quaternion::LookRotation(k.forward, k.up);
        EXPECT_NEAR(Length(q), 1.0f, 1e-6f);
        ExpectNear(q * Vector3::forward(), k.forward.normalized());
        // Up stays in the plane of the asked-for up and forward: right is square to the asked-for up.
        EXPECT_NEAR(Vector3::Dot(q * Vector3::right(), k.up), 0.0f, 1e-5f);
        // Right is also square to the asked-for up when the result hangs upside down; the sign of
        // this product rules that out.
        EXPECT_GE(Vector3::Dot(q * Vector3::up(), k.up), 0.0f);
        // A row with all angles 0 has no angle check: {3, 4, 0} stands for a mixed yaw and pitch
        // that the direction checks above already cover.
        if (k.euler.x != 0 || k.euler.y != 0 || k.euler.z != 0) {
            Vector3 e = q.eulerAngles();
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(Mathf::DeltaAngle(e[i], k.euler[i]), 0.0f, 0.01f);
        }
    }
    // Looking straight up still looks there.
    ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
}

TEST(Quaternion, SphericalInterpolationIsNormalisedAndTakesTheShortWay)
{
    Quaternion a = Quaternion::identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    // Scaling changes the length but not the rotation meant. A factor of -1 gives the same
    // rotation with a negative dot product, which would send a careless slerp the long way round.
    auto scaled = [](const Quaternion& q, float k) { return Quaternion{q.x * k, q.y * k, q.z * k, q.w * k}; };
    struct Inputs {
        const char* what;
        Quaternion from, to;
    };
    for (Inputs in : {Inputs{"unit", a, b}, Inputs{"long and short", scaled(a, 3.0f), scaled(b, 0.5f)},
                      Inputs{"slightly off unit", scaled(a, 1.01f), scaled(b, 0.99f)},
                      Inputs{"the far sign of the target", a, scaled(b, -1.0f)}}) {
        SCOPED_TRACE(in.what);
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            SCOPED_TRACE(t);
            Quaternion r = Quaternion::Slerp(in.from, in.to, t);
            EXPECT_NEAR(Length(r), 1.0f, 1e-5f);
            // The turn grows evenly with t, so t = 0.25 stands at 22.5 degrees. If the inputs were
            // blended without normalising, lengths 3 and 0.5 would pull the result toward the
            // first.
            EXPECT_NEAR(Quaternion::Angle(r, Quaternion::Euler(0, 90 * t, 0)), 0.0f, 0.05f);
        }
    }
    // Slerp clamps t; the unclamped one goes on past the target.
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);
    // One and a half times the 90 degree turn is 135.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::Euler(0, 135, 0)), 0.0f, 0.05f);
    // A long way round in small steps stays on the arc.
    Quaternion far = Quaternion::Euler(0, 170, 0);
    // A tenth of 170 is 17 degrees. A normalised straight blend would reach only about 12.5 here,
    // so the wide arc tells the two methods apart.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, far, 0.1f), Quaternion::Euler(0, 17, 0)), 0.0f, 0.05f);
}

// The conversions take short cuts (unit axes left unnormalised, fmod skipped inside a turn, the sine
// weights skipped at the ends of a slerp); each must give bit for bit what the long way gives, or a
// seeded race would no longer replay the same.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Wraps an angle into [0, 360) with no early exit for angles already inside.
float LongWrap(float deg)
{
    // fmod keeps the sign of its first argument: -30 stays -30 and needs the full turn added to
    // become 330.
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f)
        r += 360.0f;
    // A tiny negative remainder such as -1e-30 plus 360 rounds to exactly 360, which lies outside
    // the range; this second step brings it to 0.
    if (r >= 360.0f)
        r -= 360.0f;
    return r;
}

// Reads the angles from the entries of the rotation matrix, named by row and column. The order of
// the float operations is part of the reference: regrouping a sum can change the last bit and fail
// the comparison.
Vector3 LongEulerAngles(const Quaternion& in)
{
    Quaternion q = in.normalized();
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    // m10 and m11 are cos(pitch) times the sine and cosine of roll, so the root of their squares
    // is the size of cos(pitch).
    float cx = std::sqrt(m10 * m10 + m11 * m11);
    // cx is never negative, which keeps the pitch within -90 to 90; that is why a given pitch of
    // 120 reads back as 60.
    float pitch = std::atan2(-m12, cx);
    // Near the poles the usual entries shrink with cos(pitch) until rounding swamps them. Below
    // 3e-4, about 0.017 degrees from straight up or down, yaw comes from m20 and m00, which keep
    // their size, and roll is set to 0.
    float yaw = cx > 3e-4f ? std::atan2(m02, m22) : std::atan2(-m20, m00);
    float roll = cx > 3e-4f ? std::atan2(m10, m11) : 0.0f;
    return {LongWrap(pitch * Mathf::Rad2Deg), LongWrap(yaw * Mathf::Rad2Deg), LongWrap(roll * Mathf::Rad2Deg)};
}

// Computes the sine weights even at t = 0 and t = 1, without clamping t.
Quaternion LongSlerpWeights(const Quaternion& aIn, const Quaternion& bIn, float t)
{
    Quaternion a = aIn.normalized();
    Quaternion b = bIn.normalized();
    float cosTheta = Quaternion::Dot(a, b);
    // Negating a quaternion leaves its rotation alone, so flipping one side when the dot product
    // is negative selects the shorter arc.
    if (cosTheta < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // Linear weights stand in when the inputs nearly agree, as the sine in the divisor then goes
    // to 0. A cosine of 0.9995 is an angle of about 1.8 degrees between the quaternions, a turn of
    // about 3.6.
    float wa = 1.0f - t, wb = t;
    if (cosTheta <= 0.9995f) {
        float theta = std::acos(Mathf::Clamp(cosTheta, -1.0f, 1.0f));
        float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    Quaternion r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    // Linear weights cut across the arc and leave the sum slightly short, and the sine weights
    // leave rounding, so the result is normalised in both cases.
    return r.normalized();
}

// Comparing bit patterns tells -0 from +0, which a float comparison treats as equal. The values
// are printed next to a mismatch because the raw bits say little.
void ExpectBits(const Vector3& a, const Vector3& b)
{
    EXPECT_EQ(Bits(a.x), Bits(b.x)) << a.x << " vs " << b.x;
    EXPECT_EQ(Bits(a.y), Bits(b.y)) << a.y << " vs " << b.y;
    EXPECT_EQ(Bits(a.z), Bits(b.z)) << a.z << " vs " << b.z;
}

void ExpectBits(const Quaternion& a, const Quaternion& b)
{
    ExpectBits(Vector3{a.x, a.y, a.z}, Vector3{b.x, b.y, b.z});
    EXPECT_EQ(Bits(a.w), Bits(b.w)) << a.w << " vs " << b.w;
}

TEST(Quaternion, ShortCutsGiveExactlyWhatTheFullFormulasGive)
{
    // Picked for the edges: signed zeros, both poles and angles close to them, half turns, several
    // whole turns, and values so small that they vanish when 360 is added.
    std::vector<Vector3> angles = {{0, 0, 0},     {-0.0f, 0, -0.0f}, {90, 0, 0},      {-90, 0, 0},
                                   {89.99f, 30, 10}, {-89.999f, 200, 45}, {180, 180, 180}, {-720, 1000, -3.5f},
                                   {1e-30f, -1e-30f, 0}, {0, 0, -0.0f}};
    // A small generator with a fixed start gives the same 300 triples on every run, so a failure
    // can be repeated. The unsigned arithmetic wraps at 2^32, which is well defined.
    std::uint32_t state = 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly; divided by 2^24 they lie in [0, 1), which the rest
        // stretches to [-720, 720), two turns either way.
        return static_cast<float>(state >> 8) / 16777216.0f * 1440.0f - 720.0f;
    };
    for (int i = 0; i < 300; ++i)
        angles.push_back({next(), next(), next()});
    for (const Vector3& e : angles) {
        SCOPED_TRACE(::testing::PrintToString(e));
        const Quaternion q = Quaternion::Euler(e);
        // Euler has to match the three-factor product to the last bit, signed zeros included.
        ExpectBits(q, Quaternion::AngleAxis(e.y, Vector3::up()) * Quaternion::AngleAxis(e.x, Vector3::right()) *
                          Quaternion::AngleAxis(e.z, Vector3::forward()));
        // Off unit length by a tenth of a percent, so the conversions cannot pass by treating the
        // input as already normalised.
        const Quaternion drifted{q.x * 1.001f, q.y * 1.001f, q.z * 1.001f, q.w * 1.001f};
        for (const Quaternion& r : {q, drifted}) {
            ExpectBits(r.eulerAngles(), LongEulerAngles(r));
            // The yaw can be asked for alone; it must agree with the full conversion, also near
            // the poles where yaw takes over the roll.
            EXPECT_EQ(Bits(r.eulerYaw()), Bits(r.eulerAngles().y));
        }
        const Quaternion other = Quaternion::Euler(e.y * 0.5f, -e.z, e.x + 17.0f);
        // At t = 0 or 1 one of the weights is 0, and -0 checks that the sign of a zero weight does
        // not leak into the result.
        for (float t : {0.0f, -0.0f, 1.0f})
            ExpectBits(Quaternion::SlerpUnclamped(drifted, other, t), LongSlerpWeights(drifted, other, t));
    }
}

TEST(Quaternion, CompositionInverseAndAngles)
{
    Quaternion p = Quaternion::Euler(20, 0, 0), y = Quaternion::Euler(0, 70, 0);
    Vector3 v{1, 2, 3};
    // The product y * p turns by p first and then by y, just as nesting the calls does.
    ExpectNear((y * p) * v, y * (p * v));
    ExpectNear(Quaternion::Inverse(y * p) * ((y * p) * v), v);
    ExpectSameRotation(Quaternion::AngleAxis(90, Vector3::up()), Quaternion::Euler(0, 90, 0));
    // Both sides share p, so the turn between them is that of y alone, 70 degrees.
    EXPECT_NEAR(Quaternion::Angle(p, y * p), 70.0f, 0.01f);
    // Turning toward a target by at most 10 degrees.
    Quaternion step = Quaternion::RotateTowards(Quaternion::identity(), y, 10.0f);
    EXPECT_NEAR(Quaternion::Angle(step, Quaternion::Euler(0, 10, 0)), 0.0f, 0.05f);
    // The limit of 100 exceeds the 70 degrees to go, so the result stops on the target.
    ExpectSameRotation(Quaternion::RotateTowards(Quaternion::identity(), y, 100.0f), y);
    // Transform matrices agree with the quaternion.
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, y, {2, 2, 2});
    // TRS scales, then turns, then moves: (0, 0, 1) becomes (0, 0, 2), is turned by y and lands
    // offset by (1, 2, 3).
    ExpectNear(m.MultiplyPoint3x4({0, 0, 1}), Vector3(1, 2, 3) + y * Vector3(0, 0, 2), 1e-4f);
    ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(v)), v, 1e-4f);
    ExpectNear(Quaternion::Euler(0, 45, 0) * Vector3::forward(), {kHalf, 0, kHalf});
}

} // namespace
