// Joints: constraints between two bodies, or a body and the world.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Joint.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Turns Joint components into Bullet constraints and takes them down again. Adding a joint only
// lists it, numbers it and sets the dirty flag; BuildJoint is a separate step that needs both ends
// to have bodies in this world with up-to-date shapes. A built joint remembers its two bodies, so
// a change to either can drop the constraints that refer to it. Dropping one sets dirty again but
// leaves the joint listed, ready to be built anew.
void PhysicsWorld::Impl::DestroyConstraint(Joint& j)
{
    if (!j.constraint)
        return;
    // The world holds a raw pointer to the constraint, so it is taken out before being freed.
    world.removeConstraint(j.constraint);
    delete j.constraint;
    j.constraint = nullptr;
    j.builtA = j.builtB = nullptr;
    dirty = true;
}

void PhysicsWorld::Impl::RebuildJointsOf(const Rigidbody& rb)
{
    for (Joint* j : joints)
        if (j->builtA == &rb || j->builtB == &rb)
            DestroyConstraint(*j);
}

void PhysicsWorld::Impl::BuildJoint(Joint& j)
{
    if (j.constraint || !j.isActiveAndEnabled())
        return;
    Rigidbody* a = j.gameObject().GetComponent<Rigidbody>();
    if (!a || !a->body || a->world != &owner || a->shapeDirty)
        return;
    Rigidbody* b = j.connectedBody.get();
    if (b && (!b->body || b->world != &owner || b->shapeDirty))
        return;
    if (b == a)
        return;
    if (Inert(*a) && (!b || Inert(*b)))
        return; // nothing to hold together yet: built once one end can move or be touched

    // Joint frame in world space: x along the axis, y along the secondary axis.
    const Transform& ta = a->transform();
    Vector3 x = ta.TransformDirection(j.axis).normalized();
    // A usable axis has squared length 1 by now; anything under 0.5 was degenerate.
    if (x.sqrMagnitude() < 0.5f)
        x = ta.right();
    Vector3 y = ta.TransformDirection(j.secondaryAxis());
    y = (y - x * Vector3::Dot(x, y)).normalized();
    if (y.sqrMagnitude() < 0.5f) {
        // The helper must not be nearly parallel to x, or the subtraction would leave almost
        // nothing to normalise.
        Vector3 helper = std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::right();
        y = (helper - x * Vector3::Dot(x, helper)).normalized();
    }
    Vector3 z = Vector3::Cross(x, y);
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btTransform worldFrame(basis, ToBt(ta.TransformPoint(j.anchor)));
    btTransform worldFrameB = worldFrame;
    // Without a connected body the anchor is already a world position.
    if (!j.autoConfigureConnectedAnchor)
        worldFrameB.setOrigin(ToBt(b ? b->transform().TransformPoint(j.connectedAnchor) : j.connectedAnchor));
    float twist = j.frameTwist();
    // worldFrameB was copied earlier, so only the first body's frame is twisted.
    if (twist != 0.0f)
        worldFrame.setBasis(worldFrame.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), twist * SIMD_RADS_PER_DEG)));

    btTransform frameA = a->body->getWorldTransform().inverse() * worldFrame;
    btRigidBody* bodyB = b ? b->body : &btTypedConstraint::getFixedBody();
    btTransform frameB = b ? b->body->getWorldTransform().inverse() * worldFrameB : worldFrameB;
    j.constraint = j.CreateConstraint(*a->body, bodyB, &frameA, &frameB);
    if (!j.constraint)
        return;
    j.constraint->setUserConstraintPtr(&j);
    j.builtA = a;
    j.builtB = b;
    JoinWorldIfNeeded(*a);
    if (b)
        JoinWorldIfNeeded(*b);
    // Bullet's flag disables collision between the linked bodies, hence the negation.
    world.addConstraint(j.constraint, !j.enableCollision);
}

void PhysicsWorld::AddJoint(Joint& joint)
{
    if (joint.world == this)
        return;
    joint.world = this;
    joint.serial = impl->nextSerial++;
    impl->joints.push_back(&joint);
    impl->dirty = true;
}

void PhysicsWorld::RemoveJoint(Joint& joint)
{
    if (joint.world != this)
        return;
    impl->DestroyConstraint(joint);
    impl->joints.erase(std::remove(impl->joints.begin(), impl->joints.end(), &joint), impl->joints.end());
    joint.world = nullptr;
}

void PhysicsWorld::RebuildJoint(Joint& joint)
{
    if (joint.world != this)
        return;
    impl->DestroyConstraint(joint);
    impl->dirty = true;
}

} // namespace engine
