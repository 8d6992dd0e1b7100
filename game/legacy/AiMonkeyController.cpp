/*
 * Drives a vehicle that rides on a separate physics sphere. Each physics step probes the ground
 * along the vehicle's own down axis, adjusts the throttle, pushes the sphere and finally moves the
 * vehicle onto it.
 */
#include "game/legacy/AiMonkeyController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/legacy/PrototypeMotion.h"

void AiMonkeyController::Start()
{
    // Detached so that moving the vehicle onto the sphere doesn't drag the sphere along.
    if (sphereRb)
        sphereRb->transform().SetParent(nullptr, true);
}

void AiMonkeyController::FixedUpdate()
{
    if (!sphereRb)
        return;
    const float dt = engine::Time::fixedDeltaTime();
    engine::RaycastHit hit;
    isGrounded = engine::Physics::Raycast(transform().position(), -transform().up(), hit, rayCastDist, whatIsGround);
    // A missed probe has no normal to align with: the vehicle keeps its attitude.
    if (isGrounded)
        PrototypeMotion::AlignUp(transform(), hit.normal);
    sphereRb->drag = isGrounded ? groundDrag : airDrag;

    // With the defaults and a 0.02 s step, 100 still rises to 100.02, and the next step brings it
    // back.
    if (currentSpeed <= maxSpeed)
        currentSpeed += rateOfIncrease * dt;
    else if (currentSpeed >= minSpeed)
        currentSpeed -= rateOfDecrease * dt;

    if (isGrounded)
        sphereRb->AddForce(transform().forward() * currentSpeed, engine::ForceMode::Acceleration);
    if (wheelObj)
        PrototypeMotion::SpinWheel(wheelObj->transform(), -currentSpeed);
    transform().SetPosition(sphereRb->position());
}
