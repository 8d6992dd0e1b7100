/*
 * Turns a three-colour sky into a coloured sphere mesh. Build walks the rings from straight down
 * to straight up, takes each ring's height from RingElevation and its colour from ColorAt, then
 * joins neighbouring rings with triangles. Both output vectors are cleared first, so callers can
 * reuse them.
 */
#include "engine/render/SkyDome.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color SkyDome::ColorAt(const SkyMaterial& sky, float elevation)
{
    // Clamping keeps the base of pow below from going negative, which would give NaN.
    const float e = std::clamp(elevation, -1.0f, 1.0f);
    const float k = std::max(sky.exponent, 0.01f);
    // With exponent 1.5, elevation 0.5 gives 1 - 0.5^1.5, about 0.65 of the way to topColor.
    if (e >= 0.0f)
        return Color::Lerp(sky.horizonColor, sky.topColor, 1.0f - std::pow(1.0f - e, k));
    return Color::Lerp(sky.horizonColor, sky.bottomColor, 1.0f - std::pow(1.0f + e, k));
}

float SkyDome::RingElevation(int ring)
{
    // Close together near the horizon, where a high exponent bends the gradient hardest, and again
    // near the pole, where a low one does.
    const int fromHorizon = ring - kRingsPerHalf;
    const float t = static_cast<float>(std::abs(fromHorizon)) / static_cast<float>(kRingsPerHalf);
    // Horizon and poles are exact, without sine rounding; ring 21 has t = 0.05 and lands near
    // 0.004.
    const float e = fromHorizon == 0 ? 0.0f : std::abs(fromHorizon) == kRingsPerHalf ? 1.0f : std::sin(t * t * 1.57079633f);
    return fromHorizon < 0 ? -e : e;
}

void SkyDome::Build(const SkyMaterial& sky, std::vector<float>& vertices, std::vector<std::uint32_t>& indices)
{
    constexpr int rings = 2 * kRingsPerHalf + 1;
    constexpr float kTwoPi = 6.28318530718f;
    vertices.clear();
    indices.clear();
    vertices.reserve(static_cast<size_t>(rings * (kSegments + 1) * kFloatsPerVertex));
    for (int ring = 0; ring < rings; ++ring) {
        const float y = RingElevation(ring);
        const float radius = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const Color c = ColorAt(sky, y);
        for (int s = 0; s <= kSegments; ++s) {
            // The last column wraps to angle 0, so its positions match the first exactly and the
            // seam has no crack.
            const float a = kTwoPi * static_cast<float>(s % kSegments) / static_cast<float>(kSegments);
            vertices.insert(vertices.end(), {radius * std::cos(a), y, radius * std::sin(a), c.r, c.g, c.b});
        }
    }
    indices.reserve(static_cast<size_t>((rings - 1) * kSegments * 6));
    for (int ring = 0; ring + 1 < rings; ++ring)
        for (int s = 0; s < kSegments; ++s) {
            const auto at = [](int r, int seg) { return static_cast<std::uint32_t>(r * (kSegments + 1) + seg); };
            // The pole rows collapse to a point: one triangle per segment there.
            if (ring > 0)
                indices.insert(indices.end(), {at(ring, s), at(ring + 1, s), at(ring, s + 1)});
            if (ring + 1 < rings - 1)
                indices.insert(indices.end(), {at(ring, s + 1), at(ring + 1, s), at(ring + 1, s + 1)});
        }
}

} // namespace engine
