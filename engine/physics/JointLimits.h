#pragma once

namespace engine {

// Angle range of a hinge, in degrees.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
    float bounciness = 0.0f;
};

} // namespace engine
