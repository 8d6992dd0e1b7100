/*
 * Switches a character model between its animator and its rigidbodies. Awake gathers the bodies
 * and colliders, records their pose and leaves the model animated. EnableRagdoll hands it to
 * physics, either throwing the whole body or knocking the hips; a throw also starts a routine that
 * polls the hips and raises ReachedYardStick when they rest or time runs out. DisableRagdoll
 * reverses the switch and restores the recorded pose.
 */
#include "game/race/RagdollManager.h"

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <string>

namespace {
constexpr float kRestSpeed = 0.05f;
constexpr float kRestCheckInterval = 0.5f;
} // namespace

void RagdollManager::Awake()
{
    rigidbodies.clear();
    colliders.clear();
    for (engine::Rigidbody* body : gameObject().GetComponentsInChildren<engine::Rigidbody>(true))
        rigidbodies.emplace_back(body);
    for (engine::Collider* collider : gameObject().GetComponentsInChildren<engine::Collider>(true))
        colliders.emplace_back(collider);
    myAnimator = gameObject().GetComponent<engine::Animator>();
    hips = rigidbodies.empty() ? engine::Ref<engine::Rigidbody>() : rigidbodies.front();
    // Filled in the order of rigidbodies, because DisableRagdoll matches the two lists by index;
    // neither may be reordered alone.
    restPose.clear();
    for (const auto& body : rigidbodies)
        restPose.push_back({body->transform().localPosition(), body->transform().localRotation()});
    DisableRagdoll();
}

// throwSpeedMultiplier is an air time, used only when throwWithSpeed is set, to look up the
// divisor.
void RagdollManager::EnableRagdoll(bool throwWithSpeed, float throwSpeed, float throwSpeedMultiplier, bool isBot)
{
    if (myAnimator)
        myAnimator->enabled = false;
    for (const auto& body : rigidbodies)
        if (body)
            body->isKinematic = false;
    for (const auto& collider : colliders)
        if (collider)
            collider->enabled = true;

    const engine::Vector3 forward = transform().forward();
    if (throwWithSpeed) {
        const float d = ThrowDivisor(throwSpeedMultiplier);
        for (const auto& body : rigidbodies) {
            if (!body)
                continue;
            body->drag = 0.1f;
            body->angularDrag = 0.1f;
            // Every body gets the same change of velocity whatever its mass, so the figure flies
            // as one instead of being pulled apart at the joints.
            body->AddForce(forward * throwSpeed / d, engine::ForceMode::VelocityChange);
        }
        thrownAt = engine::Time::time();
        Invoke("CheckIfReachedYardStick", 0.2f, [this] { StartCoroutine(CheckIfReachedYardStick()); });
    } else {
        for (const auto& body : rigidbodies) {
            if (!body)
                continue;
            body->drag = 0.2f;
            body->angularDrag = 0.2f;
        }
        // An impulse on the hips alone depends on their mass, and the other bodies are not pushed
        // directly.
        if (hips)
            hips->AddForce(forward * throwSpeed, engine::ForceMode::Impulse);
    }

    if (isBot)
        gameObject().engine().Destroy(gameObject(), 15.0f);
}

void RagdollManager::DisableRagdoll()
{
    if (myAnimator)
        myAnimator->enabled = true;
    for (size_t i = 0; i < rigidbodies.size(); ++i) {
        engine::Rigidbody* body = rigidbodies[i].get();
        if (!body)
            continue;
        // Made kinematic before the pose is written, so physics no longer moves the limbs.
        body->isKinematic = true;
        // The root goes back with the model; the limbs go back to the pose the model was built in.
        if (body->gameObject().transform().parent() && &body->gameObject() != &gameObject()) {
            body->transform().SetLocalPosition(restPose[i].localPosition);
            body->transform().SetLocalRotation(restPose[i].localRotation);
        }
    }
    for (const auto& collider : colliders)
        if (collider)
            collider->enabled = false;
}

void RagdollManager::SetPhysicsMaterial(const engine::PhysicMaterialPtr& material)
{
    for (const auto& collider : colliders)
        if (collider)
            collider->material = material;
}

// Lower bounds are inclusive: 20 gives 2.0 and 19.9 gives 2.5. More air time means a smaller
// divisor and a faster throw, from 350 / 3.5 = 100 up to 350 / 1.7, about 206.
float RagdollManager::ThrowDivisor(float totalAirTime)
{
    if (totalAirTime >= 50.0f)
        return 1.7f;
    if (totalAirTime >= 20.0f)
        return 2.0f;
    if (totalAirTime >= 10.0f)
        return 2.5f;
    return 3.5f;
}

engine::Routine RagdollManager::CheckIfReachedYardStick()
{
    for (;;) {
        const bool resting = hips && hips->velocity().magnitude() <= kRestSpeed;
        const float sinceThrow = engine::Time::time() - thrownAt;
        // A body that never settles (caught rocking in a hollow, say) must not keep the race from ending.
        const bool outOfTime = sinceThrow >= restCheckBound - 1e-4f;
        if (resting || outOfTime) {
            if (!resting)
                engine::Debug::Log("Ragdoll still moving " + std::to_string(restCheckBound) +
                                   " s after the throw: counted as at rest");
            ReachedYardStick.Invoke();
            co_await engine::Wait(kRestCheckInterval);
            co_return;
        }
        // The last wait is cut to fit: with a bound of 12 and 11.7 seconds gone it lasts 0.3, not
        // 0.5.
        co_await engine::Wait(std::min(kRestCheckInterval, restCheckBound - sinceThrow));
    }
}
