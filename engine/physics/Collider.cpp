/*
 * Registers a collider with the physics world on enable and removes it on disable or destruction,
 * and reports parent changes. Apart from enabling, these calls do nothing while world is null.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine {

Collider::~Collider()
{
    if (world)
        world->RemoveCollider(*this);
}

void Collider::OnEnable() { PhysicsWorld::Of(gameObject().engine()).AddCollider(*this); }

void Collider::OnDisable()
{
    if (world)
        world->RemoveCollider(*this);
}

void Collider::OnTransformParentChanged()
{
    if (world)
        world->ColliderMoved(*this);
}

Rigidbody* Collider::attachedRigidbody() const
{
    // Pending changes may alter body, so they are flushed before it is read.
    if (world)
        world->Flush();
    return body;
}

Vector3 Collider::ShapeWorldPosition() const { return transform().TransformPoint(shapeCenter()); }

Vector3 Collider::ClosestPoint(const Vector3& position) const
{
    Bounds b = bounds();
    return Vector3::Max(b.min(), Vector3::Min(b.max(), position));
}

} // namespace engine
