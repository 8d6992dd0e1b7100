/*
 * Builds a Bullet hinge from the joint's two frames and reads its angle back, with degrees outside
 * and radians inside.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/math/Mathf.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

namespace {

// Bullet's hinge turns about the frame's z axis; ours is x. The cyclic swap keeps the frame right-handed.
btTransform HingeFrame(const btTransform& f)
{
    const btMatrix3x3& m = f.getBasis();
    btVector3 x = m.getColumn(0), y = m.getColumn(1), z = m.getColumn(2);
    // The constructor takes rows, so each triple gathers one component of y, z and x; the old x
    // column becomes the third, which Bullet turns about.
    btMatrix3x3 basis(y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z());
    return btTransform(basis, f.getOrigin());
}

} // namespace

btTypedConstraint* HingeJoint::CreateConstraint(btRigidBody& a, btRigidBody* b, const void* frameA,
                                                const void* frameB)
{
    auto* hinge = new btHingeConstraint(a, *b, HingeFrame(*static_cast<const btTransform*>(frameA)),
                                        HingeFrame(*static_cast<const btTransform*>(frameB)), false);
    // Without this call Bullet leaves the hinge free to turn all the way round.
    if (useLimits)
        hinge->setLimit(limits.min * Mathf::Deg2Rad, limits.max * Mathf::Deg2Rad, 0.9f, 0.3f,
                        1.0f - limits.bounciness);
    return hinge;
}

float HingeJoint::angle() const
{
    auto* hinge = dynamic_cast<btHingeConstraint*>(constraintHandle());
    // Reads 0 while no constraint is built.
    return hinge ? hinge->getHingeAngle() * Mathf::Rad2Deg : 0.0f;
}

} // namespace engine
