#include "engine/math/EulerMemo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

using engine::EulerMemo;
using engine::Quaternion;
using engine::Vector3;

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

bool SameBits(const Quaternion& a, const Quaternion& b)
{
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z) && Bits(a.w) == Bits(b.w);
}

bool SameBits(const Vector3& a, const Vector3& b)
{
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

// A run of inputs as a controller feeds them, repeats, near-repeats and one angle changed at a time: every
// answer is the conversion's own.
TEST(EulerMemo, HandsBackExactlyWhatTheConversionGives)
{
    const Vector3 angles[] = {{10, 0, 0}, {10, 0, 0}, {10.000001f, 0, 0}, {0, 0, 0}, {-0.0f, 0, 0},
                              {0, 0, -0.0f}, {0, 0, -0.0f}, {350, 20, -5}, {350, 21, -5}, {350, 21, 7},
                              {-10, 21, 7}, {-10, 21, 7}, {-10, -0.0f, 7}, {10, 0, 0}};
    EulerMemo memo;
    for (const Vector3& e : angles) {
        SCOPED_TRACE(::testing::PrintToString(std::bit_cast<std::uint32_t>(e.x)));
        EXPECT_TRUE(SameBits(memo.Of(e), Quaternion::Euler(e)));
    }
    const Quaternion rotations[] = {Quaternion::Euler(0, 30, 0), Quaternion::Euler(0, 30, 0),
                                    Quaternion::Euler(0, 30.0001f, 0), Quaternion{0, 0, 0, 1},
                                    Quaternion{-0.0f, 0, 0, 1}, Quaternion{0, 0, 0, 2}, Quaternion::Euler(89.9f, 5, 5)};
    for (const Quaternion& q : rotations)
        EXPECT_TRUE(SameBits(memo.Of(q), q.eulerAngles()));
    // The two directions are remembered apart: a rotation asked for between angle reads does not disturb them.
    EulerMemo both;
    const Quaternion q = Quaternion::Euler(5, 6, 7);
    EXPECT_TRUE(SameBits(both.Of(q), q.eulerAngles()));
    EXPECT_TRUE(SameBits(both.Of(Vector3{1, 2, 3}), Quaternion::Euler(1, 2, 3)));
    EXPECT_TRUE(SameBits(both.Of(q), q.eulerAngles()));
}

} // namespace
