/*
 * Declares one rival's tuning, references and run-time state. The GliderSteps templates read and
 * write these fields by name, so they have to stay public and keep their exact spelling,
 * decelleration included.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <vector>

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
class Rigidbody;
class Transform;
} // namespace engine

// A rival glider: the player's glider with random timers for a finger. Rivals never end the level: a finish,
// a crash or a fall affects only the rival itself.
class AIMovement final : public engine::Behaviour {
public:
    // Tuning.
    float addedGravity = 0.0f;
    // Added to appliedVelocity in a physics step while touching on the ground; it isn't scaled by
    // the step length, but the resulting push is.
    float addedVelocity = 0.0f;
    // Taken off appliedVelocity in a physics step without a touch.
    float decelleration = 0.0f;
    // Lowest (x) and highest (y) horizontal speed; x is also where each step's push starts.
    engine::Vector2 velocityClamp{};
    // The largest yaw to either side, reached at a drag of 1 or more.
    float clampedRotationFactor = 0.0f;
    // Speed of the turn back after a release: 2 brings the rest heading back in 0.5 s.
    float returnFactor = 0.0f;
    float touchSensitivity = 0.0f;
    float groundAllowance = 0.0f;
    // Seconds in the air before the trail and the animator react.
    float groundCheckTime = 0.0f;
    float birdHitVelocity = 0.0f;
    float verticalVelocityLimit = 0.0f;
    engine::Vector2 lookAtHeightPos{};
    float randomTouchTime = 1.0f;
    float randomDeltaRange = 0.0f;
    float randomDeltaTime = 1.0f;
    float boostVelocity = 0.0f;

    // References.
    engine::Ref<engine::Animator> anim;
    // Three empty slots by default; empty ones are skipped when showing or hiding.
    std::vector<engine::Ref<engine::GameObject>> characters = std::vector<engine::Ref<engine::GameObject>>(3);
    std::vector<engine::Ref<engine::GameObject>> dashLines;
    engine::Ref<engine::GameObject> trailEffect;
    engine::Ref<engine::ParticleSystem> coinEffect;
    engine::Ref<engine::Transform> lookAt;

    // Run-time state.
    float defaultGravity = -9.8f;
    engine::Ref<engine::Rigidbody> playerBody;
    float halfHeight = 0.0f;
    engine::Quaternion defaultRotation{};
    float appliedGravity = 0.0f;
    float appliedVelocity = 0.0f;
    bool isGrounded = false;
    bool isTouching = false;
    bool gameStarted = false;
    engine::Vector2 startTouch{};
    engine::Vector2 deltaTouch{};
    // Seconds since the touch ended, held at 0 during a touch.
    float time = 0.0f;
    // Heading of the last touched step, from which the turn back starts. It has to stay fixed
    // during the return, or the easing would compound.
    engine::Quaternion storedRotation = engine::Quaternion::identity();
    float notGroundedTime = 0.0f;
    engine::Vector3 forwardVector{0.0f, 0.0f, 1.0f};

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    void RandomTouch();
    void RandomDeltaValue();

    void ChangePlayer(int characterNo);
    void DeactivateEverything();
    void DropToilet();
    void HitBird(engine::GameObject& bird);
    void LookAtHeightAdjust(float y);
    void PlayerDeathSplat();
    void InvokeFail();
    void CheckForTouchInput();
    void ActivateEffect();

private:
    void GroundedTimer();
    void PlanarStep(float dt);
    void VerticalStep(float dt);
    void StopRival();
};
