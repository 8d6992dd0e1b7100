#pragma once
#include "engine/math/Vector.h"

namespace engine {

class Collider;

// One point of a contact, seen from the collider that receives the callback.
struct ContactPoint {
    Vector3 point{};
    // Points from the other collider toward this one: a ball resting on the ground reads (0, 1, 0).
    Vector3 normal{};
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    // Negative while the two shapes overlap.
    float separation = 0.0f;
};

} // namespace engine
