/*
 * Gathers the wheel colliders below it once in Awake and gives them all the same motor torque
 * every frame. Wheels added later aren't driven until Awake's search runs again.
 */
#include "game/legacy/MovementController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"

void MovementController::Awake()
{
    // Keeps a repeated call from listing wheels twice.
    wheels.clear();
    for (engine::WheelCollider* wheel : gameObject().GetComponentsInChildren<engine::WheelCollider>(true))
        wheels.emplace_back(wheel);
}

void MovementController::Update()
{
    isGrounded = engine::Physics::Raycast(transform().position(), -transform().up(), groundCheckDistance, groundLayer);
    const float torque = force * engine::Time::deltaTime();
    for (const auto& wheel : wheels)
        if (wheel)
            wheel->motorTorque = torque;
}
