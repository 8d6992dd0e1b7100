#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Rigidbody;
} // namespace engine

// The sphere-carried vehicle on a fixed throttle: the speed climbs to its top and hovers there.
class AiMonkeyController final : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> sphereRb;
    engine::Ref<engine::GameObject> wheelObj;
    float currentSpeed = 10.0f;
    float rateOfIncrease = 1.0f;
    float rateOfDecrease = 1.0f;
    float maxSpeed = 100.0f;
    float minSpeed = 25.0f;
    float groundDrag = 5.0f;
    float airDrag = 5.0f;
    float rayCastDist = 1.0f;
    engine::LayerMask whatIsGround = engine::LayerMask::Everything();
    bool isGrounded = false;

    void Start() override;
    void FixedUpdate() override;
};
