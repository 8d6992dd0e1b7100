/*
 * Rebuilds the node's place from startPos in each physics step, so random offsets never add up.
 * ShakeAndStop only raises and lowers isShaking around a wait; FixedUpdate does the moving.
 */
#include "game/legacy/CameraShake.h"

#include "engine/core/Transform.h"
#include "engine/math/Random.h"

engine::Ref<CameraShake> CameraShake::Instance;

void CameraShake::Start()
{
    Instance = this;
    if (camTransform)
        startPos = camTransform->localPosition();
}

void CameraShake::FixedUpdate()
{
    if (!camTransform)
        return;
    engine::Vector3 position = startPos;
    if (isShaking)
        position += engine::Random::insideUnitSphere() * shakingPower;
    camTransform->SetLocalPosition(position);
}

engine::Routine CameraShake::ShakeAndStop()
{
    isShaking = true;
    co_await engine::Wait(shakeTime);
    isShaking = false;
}
