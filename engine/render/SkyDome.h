#pragma once
#include "engine/math/Color.h"
#include "engine/render/SkyMaterial.h"

#include <cstdint>
#include <vector>

namespace engine {

// The sky as a closed sphere of directions with the gradient baked into its vertex colours. Drawn
// at infinity behind everything else, it costs a plain colour per visible sky pixel instead of a
// per-pixel gradient over the whole screen.
class SkyDome final {
public:
    static constexpr int kSegments = 32;     // around the vertical
    static constexpr int kRingsPerHalf = 20; // from the horizon to a pole
    static constexpr int kFloatsPerVertex = 6; // direction xyz, colour rgb

    // The gradient for a view direction whose y is `elevation` (-1 straight down .. 1 straight up).
    static Color ColorAt(const SkyMaterial& sky, float elevation);

    // Interleaved vertices and the triangle list of the dome for this sky.
    static void Build(const SkyMaterial& sky, std::vector<float>& vertices, std::vector<std::uint32_t>& indices);

    // The elevation of ring `ring`, 0 = straight down .. 2 * kRingsPerHalf = straight up.
    static float RingElevation(int ring);
};

} // namespace engine
