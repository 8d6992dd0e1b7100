#pragma once
#include "engine/math/Vector.h"

namespace engine {

class Collider;

// The ground under a wheel.
struct WheelHit {
    Vector3 point{};
    Vector3 normal{};
    Vector3 forwardDir{};  // rolling direction on the ground
    Vector3 sidewaysDir{};
    float force = 0.0f;        // suspension force, newtons
    float forwardSlip = 0.0f;  // speed of the tyre sliding along forwardDir (0 while rolling freely)
    float sidewaysSlip = 0.0f; // sideways speed of the contact before friction caught it
    Collider* collider = nullptr;
};

} // namespace engine
