#pragma once
#include "engine/math/Color.h"

namespace engine {

// Darkens the corners of the screen.
class Vignette final {
public:
    bool active = true;
    float intensity = 0.45f;  // 0 none .. 1 the corners fully in `color`
    float smoothness = 0.4f;  // width of the fade from the clear centre
    Color color = Color::black();
};

} // namespace engine
