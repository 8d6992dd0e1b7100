#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/timing/Routine.h"

#include <vector>

namespace engine {
class Animator;
class Collider;
class Rigidbody;
} // namespace engine

// Sits on a character model and switches it between animation and ragdoll physics, throws it at the
// finish and watches it come to rest.
class RagdollManager final : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodies; // the model's own first, in search order
    std::vector<engine::Ref<engine::Collider>> colliders;
    engine::Ref<engine::Animator> myAnimator;
    engine::Ref<engine::Rigidbody> hips;
    engine::Event<> ReachedYardStick; // once, when the thrown body has come to rest

    // A thrown body that has not come to rest this long (game time) after the throw counts as resting.
    float restCheckBound = 12.0f;

    void Awake() override;

    void EnableRagdoll(bool throwWithSpeed, float throwSpeed, float throwSpeedMultiplier, bool isBot);
    void DisableRagdoll();
    void SetPhysicsMaterial(const engine::PhysicMaterialPtr& material);
    engine::Routine CheckIfReachedYardStick();

    // The divisor of the finish throw for a planet's total air time in seconds.
    static float ThrowDivisor(float totalAirTime);

private:
    struct Pose {
        engine::Vector3 localPosition;
        engine::Quaternion localRotation;
    };
    std::vector<Pose> restPose; // of every body below the model, as built
    float thrownAt = 0.0f;
};
