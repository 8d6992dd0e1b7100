/*
 * Turns physics contacts into one-off effects. Trigger contacts cover knock-over props and
 * confetti, solid collisions cover bonus blocks. The prop and the block each have a flag that is
 * set on the first hit and not cleared here, while confetti plays on every entry.
 */
#include "game/world/PhysicsInteraction.h"

#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/world/ExplodeCube.h"

namespace {

// Adds a body when the object has none, since a force needs one to act on.
engine::Rigidbody& BodyOf(engine::GameObject& object)
{
    if (auto* body = object.GetComponent<engine::Rigidbody>())
        return *body;
    return object.AddComponent<engine::Rigidbody>();
}

} // namespace

void PhysicsInteraction::OnTriggerEnter(engine::Collider& other)
{
    engine::GameObject& object = other.gameObject();
    if (object.layer == kKnockOverLayer && !isHit) {
        if (auto* box = object.GetComponent<engine::BoxCollider>())
            box->isTrigger = false;
        BodyOf(object).AddForce(transform().up() * kKnockOverPush, engine::ForceMode::Acceleration);
        // A running animation could keep overwriting the pose that the physics now drives.
        if (auto* animation = object.GetComponent<engine::Animation>())
            animation->enabled = false;
        isHit = true;
    }
    if (object.layer == kConfettiLayer)
        for (const auto& fx : confettiFx)
            if (fx)
                fx->Play();
}

void PhysicsInteraction::OnCollisionEnter(const engine::Collision& collision)
{
    engine::GameObject* object = collision.gameObject;
    if (!object || object->layer != kBonusLayer || isHitBonus)
        return;
    isHitBonus = true;
    engine::Rigidbody& body = BodyOf(*object);
    // A velocity change ignores mass, so the light mass set next does not alter this push.
    body.AddForce(transform().forward() * kBonusPush, engine::ForceMode::VelocityChange);
    body.mass = kBonusMass;
    if (auto* block = object->GetComponent<ExplodeCube>())
        block->Main();
}
