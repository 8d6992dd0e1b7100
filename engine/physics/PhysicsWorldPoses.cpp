// Poses: where a collider's shape and a body's frame stand in the world.
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Works out world transforms for collider shapes and rigid bodies, and finds the body a collider
// belongs to.
btTransform PhysicsWorld::Impl::ColliderWorldTransform(const Collider& c)
{
    return btTransform(ToBt(c.transform().rotation()), ToBt(c.ShapeWorldPosition()));
}

btTransform PhysicsWorld::Impl::BodyFrameFromObject(const Rigidbody& rb)
{
    Quaternion r = rb.transform().rotation();
    // The offset is turned with the object but not scaled.
    Vector3 p = rb.transform().position() + r * rb.bodyOffset;
    return btTransform(ToBt(r), ToBt(p));
}

// Walks up from the collider's own object, so the nearest enabled, built body of this world wins;
// null when none qualifies.
Rigidbody* PhysicsWorld::Impl::FindBodyFor(const Collider& c, const PhysicsWorld* world)
{
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().allComponents())
            if (auto* rb = ComponentAs<Rigidbody>(comp.get()))
                if (rb->world == world && rb->body && rb->isActiveAndEnabled())
                    return rb;
    return nullptr;
}

} // namespace engine
