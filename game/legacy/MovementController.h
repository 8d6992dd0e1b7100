#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class WheelCollider;
}

// Drives the wheel contacts below it with a constant motor torque.
class MovementController final : public engine::Behaviour {
public:
    float force = 0.0f;
    float groundCheckDistance = 1.0f;
    engine::LayerMask groundLayer = engine::LayerMask::Everything();
    float roationSpeed = 0.0f;
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    bool isGrounded = false;

    void Awake() override;
    void Update() override;
};
