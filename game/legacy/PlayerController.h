/*
 * Keeps a prototype vehicle's references, tuning and run-time state together and overrides three
 * engine callbacks to drive them. All fields are public, so other code can change them while the
 * vehicle runs.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Animator;
class GameObject;
class Rigidbody;
} // namespace engine

// A vehicle whose body rides on a separate physics sphere; holding the finger speeds it up.
class PlayerController final : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> sphereRb;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> wheelObj;
    engine::Ref<engine::GameObject> checkRaycasting;
    // Starts out empty, so it has to be filled before anything indexes it.
    std::vector<engine::Ref<engine::GameObject>> warpFx; // at least 3

    // The default lies below minSpeed (10 against 25), so a fresh object is not yet within the
    // speed limits.
    float currentSpeed = 10.0f;
    float rateOfIncrease = 1.0f;
    float rateOfDecrease = 1.0f;
    float maxSpeed = 100.0f;
    float minSpeed = 25.0f;
    float groundAllowance = 0.01f;
    float groundDrag = 1.0f;
    float airDrag = 5.0f;
    // Both gravities are negative; this one is about five times as strong as noInputGravity.
    float inputAirGravity = -50.0f;
    float noInputGravity = -9.8f;
    float turnInputSpeed = 150.0f;
    float playerTurnInput = 0.0f;
    float radiusHit = 5.0f;
    bool isGrounded = false;
    bool isGettingInput = false;
    bool isHittingFront = false;
    float halfHeight = 0.0f;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};
