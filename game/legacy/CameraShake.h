#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

// Shakes a camera node for a few seconds; keeps it pinned to its start otherwise.
class CameraShake final : public engine::Behaviour {
public:
    static engine::Ref<CameraShake> Instance; // the one that started last

    engine::Ref<engine::Transform> camTransform;
    float shakingPower = 0.7f;
    float shakeTime = 2.0f;
    bool isShaking = false;
    engine::Vector3 startPos{};

    void Start() override;
    void FixedUpdate() override;
    engine::Routine ShakeAndStop();
};
