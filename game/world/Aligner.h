#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

namespace engine {
struct RaycastHit;
}

// Stands a prop on the ground with a random scale: tilted to the slope, or sunk in with a random heading.
class Aligner final : public engine::Behaviour {
public:
    float scaleMin = 0.0f;
    float scaleMax = 0.0f;
    bool canAlign = false; // tilt to the slope; otherwise sink into the ground
    bool isAligned = false;
    bool scaledZ = false;  // sunk props only: stretched 22-fold along their depth
    engine::Vector3 normals{};

    static constexpr int kRetries = 10;
    static constexpr float kRetryInterval = 0.1f;
    static constexpr float kSinkDepth = 8.0f;

    void ReAlign(const engine::Vector3& normal);
    void RandomScale();

private:
    engine::Routine RetryAlign();
    // The first thing the ray meets that is not the prop itself.
    bool CastToGround(const engine::Vector3& origin, const engine::Vector3& direction, engine::RaycastHit& hit) const;
    static bool IsGround(const engine::RaycastHit& hit);
};
