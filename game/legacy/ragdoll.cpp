/*
 * Switches a character between animated and physical by flipping the animator, the main collider
 * and the bones together. Awake puts it in the animated state, and the glider calls
 * isRagdoll(true) on a hard hit.
 */
#include "game/legacy/ragdoll.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/math/Vector.h"

void ragdoll::Awake() { isRagdoll(false); }

void ragdoll::isRagdoll(bool isragdoll)
{
    if (!isragdoll) {
        if (animator)
            animator->enabled = true;
        if (mainCollider)
            mainCollider->enabled = true;
        for (size_t i = 0; i < col.size(); ++i) {
            if (col[i] && mainCollider)
                engine::Physics::IgnoreCollision(*col[i], *mainCollider);
            // The bound check allows rb to be shorter than col. Kinematic bones follow the
            // animation and are not moved by forces.
            if (i < rb.size() && rb[i])
                rb[i]->isKinematic = true;
            if (col[i])
                col[i]->enabled = false;
        }
        return;
    }
    if (mainCollider)
        mainCollider->enabled = false;
    // The animator must be off before the bones are released, or it would go on posing them
    // against the physics.
    if (animator)
        animator->enabled = false;
    for (size_t i = 0; i < col.size(); ++i) {
        // The bones are handed to physics so that the body falls: dynamic, colliders on.
        if (i < rb.size() && rb[i]) {
            // Made dynamic first and then cleared of velocity, so each bone starts its fall from
            // rest.
            rb[i]->isKinematic = false;
            rb[i]->SetVelocity(engine::Vector3::zero());
        }
        if (col[i]) {
            col[i]->enabled = true;
            if (mainCollider)
                engine::Physics::IgnoreCollision(*mainCollider, *col[i]);
        }
    }
}

engine::Routine ragdoll::disableCollider()
{
    co_await engine::Wait(3.5f);
    for (size_t i = 0; i < col.size(); ++i) {
        // Gravity goes off together with the colliders, because dynamic bones without colliders
        // would otherwise drop through the ground.
        if (i < rb.size() && rb[i])
            rb[i]->useGravity = false;
        if (col[i])
            col[i]->enabled = false;
    }
}
