#pragma once

namespace engine {

// Spring of a joint or of a wheel's suspension.
struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    // Wheels: rest point along the suspension travel, 0 fully extended, 1 fully compressed.
    float targetPosition = 0.0f;
};

} // namespace engine
