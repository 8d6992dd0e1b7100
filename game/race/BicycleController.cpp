#include "game/race/BicycleController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

void BicycleController::Start()
{
    body = gameObject().GetComponent<engine::Rigidbody>();
    lastYaw = transform().eulerAngles().y;
}

void BicycleController::LateUpdate()
{
    const float dt = engine::Time::deltaTime();
    if (dt <= 0.0f)
        return;

    // On the ground the wheels roll with the bicycle; in the air (or stopped dead) they run down.
    bool grounded = false;
    for (const auto& wheel : wheels)
        grounded = grounded || (wheel && wheel->isGrounded());
    if (body && !body->isKinematic && grounded) {
        const float speed = engine::Vector3::Dot(body->velocity(), transform().forward());
        spinRate = speed / wheelRadius * engine::Mathf::Rad2Deg;
    } else {
        spinRate *= body && body->isKinematic ? 0.0f : std::max(0.0f, 1.0f - 0.5f * dt);
    }
    spin = engine::Mathf::Repeat(spin + spinRate * dt, 360.0f);
    for (const auto& model : wheelModels)
        if (model)
            model->transform().SetLocalEulerAngles({spin, 0.0f, 0.0f});

    // A right turn leans the bicycle to the right: a negative roll.
    const float yaw = transform().eulerAngles().y;
    const float turnRate = engine::Mathf::DeltaAngle(lastYaw, yaw) / dt;
    lastYaw = yaw;
    const float target = grounded ? engine::Mathf::Clamp(-turnRate * leanPerTurnRate, -maxLean, maxLean) : 0.0f;
    lean += (target - lean) * engine::Mathf::Clamp01(leanSpeed * dt);
    if (leanFrame) {
        engine::Vector3 euler = leanFrame->transform().localEulerAngles();
        euler.z = lean;
        leanFrame->transform().SetLocalEulerAngles(euler);
    }
}
