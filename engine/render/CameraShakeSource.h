#pragma once
#include "engine/core/Component.h"

namespace engine {

// Sends a shake to the live view: every CameraBrain shakes, the shake decaying over `duration`.
class CameraShakeSource final : public Component {
public:
    float amplitude = 0.5f;          // position, world units at force 1
    float rotationAmplitude = 1.5f;  // degrees at force 1
    float frequency = 14.0f;         // hertz
    float duration = 0.6f;           // seconds until it has died away

    void GenerateImpulse(float force = 1.0f);
};

} // namespace engine
