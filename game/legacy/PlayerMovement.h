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
class VirtualCamera;
} // namespace engine

// The player's glider: always travelling along its heading at a speed between two limits, steered by
// dragging, pushed by holding on the ground, lifted (or dropped) by holding in the air, launched by boost
// pads. It ends the level at the finish, at a "GameEnd" object or on a hard obstacle hit.
class PlayerMovement final : public engine::Behaviour {
public:
    static engine::Ref<PlayerMovement> instance; // the first glider registered stays

    // Tuning.
    float addedGravity = 0.0f;
    float addedVelocity = 0.0f;
    float decelleration = 0.0f;
    engine::Vector2 velocityClamp{};
    float clampedRotationFactor = 0.0f;
    float returnFactor = 0.0f;
    float touchSensitivity = 0.0f;
    float groundAllowance = 0.0f;
    float groundCheckTime = 0.0f;
    float birdHitVelocity = 0.0f;
    float verticalVelocityLimit = 0.0f;
    engine::Vector2 lookAtHeightPos{};
    float camCheckGroundAllowance = 0.0f;

    // References.
    engine::Ref<engine::Animator> anim;
    std::vector<engine::Ref<engine::GameObject>> characters = std::vector<engine::Ref<engine::GameObject>>(3);
    std::vector<engine::Ref<engine::GameObject>> dashLines;
    engine::Ref<engine::GameObject> trailEffect;
    engine::Ref<engine::ParticleSystem> coinEffect;
    engine::Ref<engine::Transform> lookAt;
    engine::Ref<engine::VirtualCamera> deathCamera;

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
    bool isInAir = false;
    engine::Vector2 startTouch{};
    engine::Vector2 deltaTouch{};
    float time = 0.0f;
    engine::Quaternion storedRotation = engine::Quaternion::identity();
    float notGroundedTime = 0.0f;
    engine::Vector3 forwardVector{0.0f, 0.0f, 1.0f};

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    void ChangePlayer(int characterNo);
    void TurnOffPlayer();
    void PlayerDeathSplat();
    void MakeRagdoll();
    void InvokeFail();
    void CollectCoin();
    void DropToilet();
    void HitBird(engine::GameObject& bird);
    void LookAtHeightAdjust(float y);

private:
    void GroundCheck();
    void GroundedTimer();
    void ActivateEffect();
    void CheckForTouchInput();
    void PlanarStep(float dt);
    void VerticalStep(float dt);
};
