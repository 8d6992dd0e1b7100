#pragma once

namespace engine {

// Grip of a wheel in one direction. The friction force is limited to stiffness x the suspension force.
struct WheelFrictionCurve {
    float stiffness = 1.0f;
};

} // namespace engine
