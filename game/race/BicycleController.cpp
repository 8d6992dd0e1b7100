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
    // The drawn wheels and the lean frame hang below the bicycle: turning them leaves its rotation as it is.
    const engine::Quaternion rotation = transform().rotation();
    if (body && !body->isKinematic && grounded) {
        const float speed = engine::Vector3::Dot(body->velocity(), rotation * engine::Vector3::forward());
        spinRate = speed / wheelRadius * engine::Mathf::Rad2Deg;
    } else {
        spinRate *= body && body->isKinematic ? 0.0f : std::max(0.0f, 1.0f - 0.5f * dt);
    }
    spin = engine::Mathf::Repeat(spin + spinRate * dt, 360.0f);
    // Every wheel turns by the same angle; a bicycle at rest keeps last frame's.
    const engine::Quaternion wheelTurn = wheelEuler.Of({spin, 0.0f, 0.0f});
    for (const auto& model : wheelModels)
        if (model)
            model->transform().SetLocalRotation(wheelTurn);

    // A right turn leans the bicycle to the right: a negative roll.
    const float yaw = rotation.eulerYaw();
    const float turnRate = engine::Mathf::DeltaAngle(lastYaw, yaw) / dt;
    lastYaw = yaw;
    const float target = grounded ? engine::Mathf::Clamp(-turnRate * leanPerTurnRate, -maxLean, maxLean) : 0.0f;
    lean += (target - lean) * engine::Mathf::Clamp01(leanSpeed * dt);
    if (leanFrame) {
        engine::Transform& frame = leanFrame->transform();
        engine::Vector3 euler = leanAngles.Of(frame.localRotation());
        euler.z = lean;
        frame.SetLocalRotation(leanAngles.Of(euler));
    }
}
