/*
 * Drives a vehicle carried by a detached physics sphere, with a held pointer as the throttle.
 * Update turns input into currentSpeed and probes the ground; FixedUpdate follows the sphere,
 * turns the vehicle and applies the forces. The two share currentSpeed, isGrounded and
 * isGettingInput, so forces act on the latest frame's findings.
 */
#include "game/legacy/PlayerController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/legacy/PrototypeMotion.h"

using engine::Vector3;

namespace {

void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on)
{
    for (const auto& o : objects)
        if (o)
            o->SetActive(on);
}

} // namespace

void PlayerController::Start()
{
    if (!sphereRb)
        return;
    // The vehicle is moved onto the sphere every physics step, so the sphere must not be its child
    // and move with it.
    sphereRb->transform().SetParent(nullptr, true);
    // Without a collider halfHeight keeps its earlier value, and the ground probe's length rests
    // on that.
    if (auto* collider = sphereRb->gameObject().GetComponent<engine::Collider>())
        halfHeight = collider->bounds().size().y * 0.5f;
}

void PlayerController::Update()
{
    const float dt = engine::Time::deltaTime();
    if (gameObject().engine().input().pointerHeld()) {
        // The test comes before the addition, so the speed can pass maxSpeed by up to one frame's
        // gain.
        if (currentSpeed <= maxSpeed)
            currentSpeed += rateOfIncrease * dt;
        isGettingInput = true;
    } else {
        isGettingInput = false;
        // isGrounded is still the previous frame's result here, as the probe comes later. In the
        // air the speed is kept after a release.
        if (currentSpeed >= minSpeed && isGrounded)
            currentSpeed -= rateOfDecrease * dt;
    }

    engine::RaycastHit hit;
    isGrounded = engine::Physics::Raycast(transform().position(), Vector3::down(), hit, halfHeight + groundAllowance);
    if (isGrounded) {
        // Only a hit supplies a normal; in the air the vehicle keeps its attitude.
        PrototypeMotion::AlignUp(transform(), hit.normal);
        if (sphereRb)
            sphereRb->drag = groundDrag;
    } else if (sphereRb) {
        sphereRb->drag = airDrag;
    }
    if (anim) {
        anim->SetBool("Accelerate", isGrounded);
        anim->SetBool("Grounded", isGrounded);
    }
    if (checkRaycasting)
        isHittingFront = engine::Physics::CheckSphere(checkRaycasting->transform().position(), radiusHit);
}

void PlayerController::FixedUpdate()
{
    if (!sphereRb)
        return;
    const float dt = engine::Time::fixedDeltaTime();
    transform().SetPosition(sphereRb->position());
    transform().Rotate(Vector3::up(), playerTurnInput * turnInputSpeed * dt, engine::Space::World);
    if (isGrounded) {
        sphereRb->AddForce(transform().forward() * currentSpeed, engine::ForceMode::Acceleration);
        // With maxSpeed 100 the effects show from 50 upward, 50 included.
        ShowAll(warpFx, currentSpeed >= maxSpeed * 0.5f);
        if (wheelObj)
            PrototypeMotion::SpinWheel(wheelObj->transform(), -currentSpeed);
        return;
    }
    // In the air only the first effect stays on, whatever the speed. With fewer than three entries
    // the effects keep the state they had on the ground.
    if (warpFx.size() >= 3) {
        if (warpFx[0])
            warpFx[0]->SetActive(true);
        if (warpFx[1])
            warpFx[1]->SetActive(false);
        if (warpFx[2])
            warpFx[2]->SetActive(false);
    }
    if (isGettingInput) {
        // Both air forces act along the vehicle's own up axis, so a tilted vehicle is also pushed
        // sideways; the sign of the value decides between lift and pull.
        sphereRb->AddForce(transform().up() * inputAirGravity, engine::ForceMode::Force);
        transform().Rotate(Vector3::right(), dt, engine::Space::Self);
    } else {
        sphereRb->AddForce(transform().up() * noInputGravity, engine::ForceMode::Force);
    }
}
