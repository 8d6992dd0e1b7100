/*
 * Start records the offset to the target, and LateUpdate steers the body's velocity toward that
 * offset place, adding to the velocity it already has.
 */
#include "game/legacy/CamViewFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

void CamViewFollow::Start()
{
    cameraBody = gameObject().GetComponent<engine::Rigidbody>();
    if (Target)
        offset = transform().position() - Target->position();
}

void CamViewFollow::LateUpdate()
{
    if (!Target || !cameraBody)
        return;
    desiredPosition = Target->position() + offset;
    desiredVelocity = desiredPosition - transform().position();
    const float d = desiredVelocity.magnitude();
    // With slowDist 4 and 1 left to go, the pull is a quarter of the body's current speed.
    if (d < slowDist)
        desiredVelocity = desiredVelocity.normalized() * cameraBody->velocity().magnitude() * (d / slowDist);
    cameraBody->SetVelocity(cameraBody->velocity() + desiredVelocity * cameraSpeed * engine::Time::deltaTime());
}
