#pragma once
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/legacy/UIManager.h"
#include "game/legacy/GliderMotion.h"

// The physics-step moves the player's glider and the rivals make alike, over their same-named fields.
namespace GliderSteps {

// Push along the heading while held on the ground, steering while held, easing back to the rest heading
// after a release; the horizontal speed stays within the glider's clamp.
template <class Glider>
void Planar(Glider& g, float dt)
{
    if (g.isTouching) {
        g.time = 0.0f;
        if (g.isGrounded)
            g.appliedVelocity += g.addedVelocity;
        g.transform().SetRotation(GliderMotion::SteeredRotation(g.defaultRotation, g.deltaTouch.x, g.clampedRotationFactor));
        g.storedRotation = g.transform().rotation();
    } else {
        g.time += dt;
        g.appliedVelocity -= g.decelleration;
        g.transform().SetRotation(engine::Quaternion::Slerp(g.storedRotation, g.defaultRotation,
                                                            engine::Mathf::Clamp01(g.time * g.returnFactor)));
    }
    engine::Vector3 velocity = g.playerBody->velocity();
    if (g.isGrounded)
        velocity += g.forwardVector * g.appliedVelocity * dt;
    g.playerBody->SetVelocity(
        GliderMotion::ClampedAlongHeading(velocity, g.forwardVector, g.velocityClamp.x, g.velocityClamp.y));
}

// Gravity of the glider's own, heavier while held in the air.
template <class Glider>
void Vertical(Glider& g, float dt)
{
    g.appliedGravity = g.defaultGravity;
    if (g.isTouching && !g.isGrounded)
        g.appliedGravity += g.addedGravity;
    engine::Vector3 velocity = g.playerBody->velocity();
    velocity.y += g.appliedGravity * dt;
    g.playerBody->SetVelocity(velocity);
}

// The HUD's chosen character leaves the glider and falls as a body of its own.
template <class Glider>
void DropCharacter(Glider& g)
{
    if (!UIManager::instance)
        return;
    const int index = UIManager::instance->atCharacter;
    if (index < 0 || index >= static_cast<int>(g.characters.size()) || !g.characters[static_cast<size_t>(index)])
        return;
    engine::GameObject& character = *g.characters[static_cast<size_t>(index)];
    character.transform().SetParent(nullptr, true);
    if (auto* body = character.GetComponent<engine::Rigidbody>()) {
        body->isKinematic = false;
        body->useGravity = true;
    }
    if (auto* collider = character.GetComponent<engine::Collider>())
        collider->enabled = true;
}

// A bird struck in flight lifts the glider.
template <class Glider>
void BirdLift(Glider& g)
{
    if (g.playerBody) {
        engine::Vector3 velocity = g.playerBody->velocity();
        velocity.y += g.birdHitVelocity;
        g.playerBody->SetVelocity(velocity);
    }
}

} // namespace GliderSteps
