#pragma once

namespace engine {

// One angle limit of a character joint, in degrees.
struct SoftJointLimit {
    float limit = 0.0f;
    float bounciness = 0.0f;
};

} // namespace engine
