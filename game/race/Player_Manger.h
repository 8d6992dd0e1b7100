/*
 * Holds a rider's tuning values, scene references and run state, shared by the frame update, the
 * timed routines and the physics callbacks. canRun gates movement and crashes alike. isGrounded is
 * what the last ground or air branch decided, and isInAir is the opposite flag that the delayed
 * routines read after their waits.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/RaycastHit.h"
#include "engine/timing/Routine.h"

#include <cstdint>
#include <vector>

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class ParticleSystem;
class Rigidbody;
class Text;
class WheelCollider;
} // namespace engine
class BicycleController;
class CheckPointHandler;
class CollisionHandler;
class RagdollManager;

// Moves one rider down the track, the player's or a bot's: push, flight, dive, landing boost, steering.
class Player_Manger final : public engine::Behaviour {
public:
    bool isBotControlled = false;
    // Raised by 100 for three seconds after a long flight, so a value set meanwhile still has 100
    // taken off when the boost ends.
    float clampVelocity = 0.0f; // units per second
    // Scales every push: forward on the ground and in the air, and downward in flight.
    float boost = 0.0f;
    // Multiplies boost on the ground only; 1 leaves the push as it is.
    float landingBoost = 1.0f;
    float groundCheckDistance = 0.0f;
    engine::LayerMask groundCheckLayer;
    // Used by Respawn to find an obstacle standing on the return spot; crashes test the object's
    // layer instead.
    engine::LayerMask obstracleLayer;
    float rotateSensitivity = 0.0f; // degrees of heading per screen width of finger travel
    float isInAirCheckTimeCheckTime = 0.0f;
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    std::vector<engine::Ref<engine::GameObject>> characters;
    engine::Ref<engine::GameObject> mesh;
    engine::Ref<engine::GameObject> ui;
    engine::Ref<engine::Text> posNoUI;
    engine::Ref<engine::ParticleSystem> dust;
    engine::Ref<engine::ParticleSystem> boostParameters;
    engine::Ref<engine::ParticleSystem> speedParticles;
    engine::Ref<engine::ParticleSystem> confetti;
    engine::Ref<engine::AudioSource> landEffect;
    engine::PhysicMaterialPtr ragdollMaterialBouncy;
    engine::PhysicMaterialPtr ragdollMaterialStiff;

    std::int32_t characterIndex = 0;
    engine::Ref<RagdollManager> ragdollManager;
    float screenWidth = 0.0f;
    engine::Ref<BicycleController> bike_Logic;
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    engine::Ref<engine::Animator> myAnimator;
    std::vector<engine::Ref<CollisionHandler>> collisionHandlers;
    // The model's parent on the bike, kept so Respawn can reattach it.
    engine::Ref<engine::GameObject> animatorParent;

    bool canRun = false;
    bool isGrounded = false;
    bool isInAir = false;
    // True from one second into a flight until the landing.
    bool canGoDown = false;
    bool bringPlayerDown = false;
    bool hasFlipped = false;
    float airTime = 0.0f;
    // Grows at each landing, so a flight still under way is not in it yet.
    float totalAirTime = 0.0f;
    std::int32_t posNo = 0;
    // Empty means no routine is held; RunInAir fills both handles and RunOnGround stops and clears
    // them.
    engine::RoutineHandle airTimeCounter;
    engine::RoutineHandle canGoDownCo;
    float h = 0.0f;
    // Euler angles at the last press, not a position; desiredPos.y is the heading worked out from
    // them.
    engine::Vector3 pos{};
    engine::Vector3 desiredPos{};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void StartRunning();
    void StopRunning();
    bool IsGrounded();
    void AlignToGround();
    void SetClampVelocity(float vel) { clampVelocity = vel; }
    float GetClampVelocity() const { return clampVelocity; }
    static float ClampAngle(float current, float min, float max);

    void ReachedCheckpoint(CheckPointHandler& checkPoint);
    void GotStruchByObstracle();
    void ThrowPlayer();
    void StartEndSequence() { ThrowPlayer(); }
    void Respawn(const engine::Vector3& respawnPos);
    void ReachedYardStick();

    engine::Routine AirTimeCounter();
    engine::Routine DownwardForceCheckCo();
    engine::Routine GroundCheckCo();

private:
    // The ground ray under the rider, cast once a frame for the grounded test and the levelling after it.
    struct GroundRay {
        // No real frame is -1, so the first call always casts.
        int frame = -1;
        // These three are the ray's inputs; a change in any of them forces a new cast within the
        // same frame.
        engine::Vector3 from;
        float distance = 0.0f;
        engine::LayerMask mask;
        bool found = false;
        engine::RaycastHit hit;
    };
    GroundRay groundRay;
    // Null when nothing is in reach.
    const engine::RaycastHit* GroundBelow();

    void TurnPositionLabel();
    void RunOnGround(float dt);
    void RunInAir(float dt);
    void RecordPressStart();
    void DetachCharacter();
    void SetProbesSpent(bool spent);
};
