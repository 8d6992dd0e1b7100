/*
 * Ties a wheel to the physics world while it is enabled and reports its ground contact and pose
 * from the state stored in its fields.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void WheelCollider::OnEnable() { PhysicsWorld::Of(gameObject().engine()).AddWheel(*this); }

void WheelCollider::OnDisable()
{
    if (world)
        world->RemoveWheel(*this);
}

Rigidbody* WheelCollider::attachedRigidbody() const
{
    // The nearest active body wins, starting with this object; disabled ones are passed over.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->gameObject().allComponents())
            if (auto* rb = ComponentAs<Rigidbody>(c.get()); rb && rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    // The caller's hit stays untouched when there is no contact.
    if (!grounded)
        return false;
    hit = lastHit;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const
{
    Rigidbody* rb = attachedRigidbody();
    Quaternion bodyRot = rb ? rb->rotation() : transform().rotation();
    Vector3 up = bodyRot * Vector3::up();
    // With 0.3 of travel and 0.1 compressed, the wheel hangs 0.2 below its mount.
    float extension = suspensionDistance - compression;
    position = transform().TransformPoint(center) - up * extension;
    // Applied right to left: spin about the wheel's own axle, then the object's rotation, then
    // steering.
    rotation = Quaternion::AngleAxis(steerAngle, up) * transform().rotation() *
               Quaternion::AngleAxis(spinAngle, Vector3::right());
}

} // namespace engine
