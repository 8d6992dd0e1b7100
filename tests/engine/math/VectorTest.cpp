// Vector helpers, above all the spherical interpolation of directions.
#include "engine/math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vector3;

// The sine and cosine of 45 degrees.
const float kHalf = std::sqrt(0.5f);

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

TEST(Vector3, SlerpTurnsTheDirectionAndInterpolatesTheLength)
{
    ExpectNear(Vector3::Slerp(Vector3::forward(), Vector3::right(), 0.5f), {kHalf, 0, kHalf});
    ExpectNear(Vector3::Slerp(Vector3::forward(), Vector3::right(), 0.0f), Vector3::forward());
    ExpectNear(Vector3::Slerp(Vector3::forward(), Vector3::right(), 1.5f), Vector3::right()); // t clamped

    // Direction and length are blended apart: half way between lengths 2 and 4 is 3, at 45
    // degrees. A straight blend would give (2, 0, 1), which is shorter and leans too far.
    Vector3 mid = Vector3::Slerp({0, 0, 2}, {4, 0, 0}, 0.5f);
    EXPECT_NEAR(mid.magnitude(), 3.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::forward()), 45.0f, 1e-3f);

    // A third of the 90 degree turn is 30 degrees.
    Vector3 third = Vector3::Slerp(Vector3::up(), Vector3::forward(), 1.0f / 3.0f);
    EXPECT_NEAR(Vector3::Angle(third, Vector3::up()), 30.0f, 1e-3f);
    EXPECT_NEAR(third.magnitude(), 1.0f, 1e-5f);

    // Same direction: only the length changes.
    ExpectNear(Vector3::Slerp({0, 1, 0}, {0, 3, 0}, 0.5f), {0, 2, 0});
    // Opposite directions: half way is square to both, still of unit length.
    Vector3 across = Vector3::Slerp(Vector3::forward(), Vector3::back(), 0.5f);
    // A straight blend of opposite directions would be the zero vector. Many directions lie half
    // way, so the checks ask for length and squareness and not for a particular one.
    EXPECT_NEAR(across.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(across, Vector3::forward()), 0.0f, 1e-5f);
}

TEST(Vector3, AnglesFollowTheYawConvention)
{
    // A right turn seen from above is positive about +y.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    // Swapping the side flips the sign while the axis stays the same.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle({1, 1, 0}, {1, 0, 0}), 45.0f, 1e-4f);
    // The order of the factors matters: forward crossed with up would give left.
    ExpectNear(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    // Projecting onto the ground plane drops the part along the normal, here y = 2.
    ExpectNear(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::up()), {1, 0, 3});
    ExpectNear(Vector3::ClampMagnitude({0, 0, 10}, 2), {0, 0, 2});
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4});
    ExpectNear(Vector3(3, 4, 0).normalized(), {0.6f, 0.8f, 0});
    // A zero vector has no direction; it must stay zero and not turn into NaN from a division by
    // 0.
    ExpectNear(Vector3().normalized(), {0, 0, 0});
}

} // namespace
