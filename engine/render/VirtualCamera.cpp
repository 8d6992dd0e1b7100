/*
 * Moves a camera towards its follow and look-at targets with damping. While enabled it is
 * registered with the engine's CameraRig. Each UpdateState computes the position first, then aims
 * from it, and writes both to the transform; the damped pose carries over to the next call.
 */
#include "engine/render/VirtualCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraRig.h"

#include <cmath>

namespace engine {

namespace {
// Share of the remaining gap closed in dt when `damping` seconds close 99% of it.
float DampFactor(float damping, float dt)
{
    if (damping <= 0.0f)
        return 1.0f;
    // Independent of frame rate: with damping 1, a step of 0.5 closes 90%, and two such steps
    // leave 1%.
    return 1.0f - std::pow(0.01f, dt / damping);
}
} // namespace

void VirtualCamera::OnEnable()
{
    // Makes the next update snap to its target instead of gliding from the old pose.
    stateValid = false;
    gameObject().engine().GetOrAddSystem<CameraRig>().Add(*this);
}

void VirtualCamera::OnDisable() { gameObject().engine().GetOrAddSystem<CameraRig>().Remove(*this); }

bool VirtualCamera::isLive() const
{
    for (CameraBrain* b : gameObject().engine().GetOrAddSystem<CameraRig>().cameraBrains())
        if (b->activeVirtualCamera() == this)
            return true;
    return false;
}

void VirtualCamera::UpdateState(float dt)
{
    Transform& self = transform();
    Vector3 desired = self.position();
    if (Transform* target = follow.get()) {
        Vector3 offset = followOffset;
        switch (binding) {
        case FollowBinding::World:
            break;
        case FollowBinding::TargetYaw: {
            Vector3 f = target->forward();
            // Only the heading counts, so the target's pitch and roll don't swing the offset;
            // forward (1, 0, 0) gives 90 degrees.
            float yaw = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
            offset = Quaternion::Euler(0.0f, yaw, 0.0f) * offset;
            break;
        }
        case FollowBinding::Target:
            offset = target->rotation() * offset;
            break;
        }
        desired = target->position() + offset;
    }
    if (stateValid && follow)
        position = Vector3::LerpUnclamped(position, desired, DampFactor(positionDamping, dt));
    else
        position = desired;

    Quaternion wanted = stateValid ? rotation : self.rotation();
    if (Transform* aim = lookAt.get()) {
        Vector3 point = aim->position() + aim->rotation() * lookAtOffset;
        Vector3 dir = point - position;
        // Too close to give a direction: the previous rotation stays.
        if (dir.sqrMagnitude() > 1e-8f)
            wanted = Quaternion::LookRotation(dir, Vector3::up());
        rotation = stateValid ? Quaternion::Slerp(rotation, wanted, DampFactor(lookAtDamping, dt)) : wanted;
    } else {
        rotation = self.rotation();
    }
    stateValid = true;
    self.SetPositionAndRotation(position, rotation);
}

} // namespace engine
