/*
 * Checks the generated sky dome from the inside by casting rays from its centre and comparing
 * colours with the exact gradient. The dome is built once per exponent, then each ray finds its
 * triangle and the barycentric weights there. Those weights blend the three vertex colours as a
 * rasterizer would, and the result is held against the colour computed directly for the ray's
 * height. A ray that meets no triangle is reported as a hole.
 */
#include "engine/render/SkyDome.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace engine;

namespace {

struct Dir {
    float x, y, z;
};

Dir Sub(const Dir& a, const Dir& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Dir Cross(const Dir& a, const Dir& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(const Dir& a, const Dir& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Where a ray from the centre crosses the dome: the barycentric weights of the triangle it meets.
bool Hit(const std::vector<float>& v, const std::vector<std::uint32_t>& idx, const Dir& ray, size_t& tri,
         std::array<float, 3>& w)
{
    // A vertex takes six floats: position in the first three, colour in the last three.
    auto at = [&](std::uint32_t i) { return Dir{v[i * 6], v[i * 6 + 1], v[i * 6 + 2]}; };
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        Dir a = at(idx[t]), b = at(idx[t + 1]), c = at(idx[t + 2]);
        // Möller-Trumbore intersection with the ray origin at zero, so the vector from corner a to
        // the origin is simply -a.
        Dir e1 = Sub(b, a), e2 = Sub(c, a), p = Cross(ray, e2);
        float det = Dot(e1, p);
        // A determinant near zero means the ray is parallel to the triangle or the triangle is
        // degenerate; dividing by it would give useless weights.
        if (std::fabs(det) < 1e-9f)
            continue;
        Dir s = {-a.x, -a.y, -a.z};
        float u = Dot(s, p) / det;
        Dir q = Cross(s, e1);
        float vv = Dot(ray, q) / det;
        float dist = Dot(e2, q) / det;
        // Negative, so the bounds widen slightly: u may be -0.00001 and u + vv may reach 1.00001.
        // Without it a ray through a shared edge could miss both neighbours and look like a hole.
        const float eps = -1e-5f;
        // The distance test rejects triangles behind the centre, since the line through it also
        // crosses the opposite side of the dome.
        if (u >= eps && vv >= eps && u + vv <= 1.0f - eps && dist > 0.0f) {
            tri = t;
            // Same order as the corners a, b and c, which the caller relies on to pair weights
            // with indices.
            w = {1.0f - u - vv, u, vv};
            return true;
        }
    }
    return false;
}

class SkyDomeGradient : public ::testing::TestWithParam<float> {};

// Every direction meets the dome, and the colour the rasterizer interpolates there is the sky's
// gradient for that direction within a couple of 8-bit steps.
TEST_P(SkyDomeGradient, ClosedAndCloseToTheExactGradient)
{
    SkyMaterial sky;
    sky.topColor = Color(0.05f, 0.1f, 0.9f);
    sky.horizonColor = Color(1.0f, 0.9f, 0.3f);
    sky.bottomColor = Color(0.2f, 0.0f, 0.1f);
    sky.exponent = GetParam();
    std::vector<float> v;
    std::vector<std::uint32_t> idx;
    SkyDome::Build(sky, v, idx);
    ASSERT_EQ(v.size() % SkyDome::kFloatsPerVertex, 0u);
    // Indices are proved in range first, because the ray test reads vertices through them
    // unchecked.
    for (std::uint32_t i : idx)
        ASSERT_LT(i, v.size() / SkyDome::kFloatsPerVertex);

    float worst = 0.0f;
    for (int a = 0; a < 36; ++a)
        for (int e = -40; e <= 40; ++e) {
            // Steps of about 10 degrees, shifted a little from zero.
            const float az = static_cast<float>(a) * 0.1745f + 0.03f;
            // Runs from -1.55 to 1.55 radians, stopping just short of the poles at about 1.571.
            const float el = static_cast<float>(e) / 40.0f * 1.55f;
            Dir ray = {std::cos(el) * std::cos(az), std::sin(el), std::cos(el) * std::sin(az)};
            size_t t = 0;
            std::array<float, 3> w{};
            ASSERT_TRUE(Hit(v, idx, ray, t, w)) << "hole at azimuth " << az << " elevation " << el;
            Color got(0, 0, 0);
            for (int k = 0; k < 3; ++k) {
                const float* c = &v[idx[t + k] * 6 + 3];
                got = got + Color(c[0], c[1], c[2], 0) * w[static_cast<size_t>(k)];
            }
            // The ray has unit length, so its y is the sine of the elevation, the input the
            // gradient takes.
            Color want = SkyDome::ColorAt(sky, ray.y);
            worst = std::max({worst, std::fabs(got.r - want.r), std::fabs(got.g - want.g), std::fabs(got.b - want.b)});
        }
    EXPECT_LT(worst, 2.5f / 255.0f);
}

INSTANTIATE_TEST_SUITE_P(Exponents, SkyDomeGradient, ::testing::Values(0.7f, 1.5f, 2.2f, 3.0f, 4.0f));

TEST(SkyDome, GradientEndsAtTheThreeColours)
{
    SkyMaterial sky;
    sky.exponent = 2.0f;
    auto near = [](const Color& a, const Color& b) {
        return std::fabs(a.r - b.r) < 1e-5f && std::fabs(a.g - b.g) < 1e-5f && std::fabs(a.b - b.b) < 1e-5f;
    };
    EXPECT_TRUE(near(SkyDome::ColorAt(sky, 1.0f), sky.topColor));
    EXPECT_TRUE(near(SkyDome::ColorAt(sky, 0.0f), sky.horizonColor));
    EXPECT_TRUE(near(SkyDome::ColorAt(sky, -1.0f), sky.bottomColor));
    EXPECT_TRUE(near(SkyDome::ColorAt(sky, 7.0f), sky.topColor)); // out of range is clamped
    // Rings count upwards from the bottom pole: index 0 gives -1, the middle index the horizon and
    // the last one the top.
    EXPECT_FLOAT_EQ(SkyDome::RingElevation(0), -1.0f);
    EXPECT_FLOAT_EQ(SkyDome::RingElevation(SkyDome::kRingsPerHalf), 0.0f);
    EXPECT_FLOAT_EQ(SkyDome::RingElevation(2 * SkyDome::kRingsPerHalf), 1.0f);
}

} // namespace
