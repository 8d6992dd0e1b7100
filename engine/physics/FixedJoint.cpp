/*
 * Builds the Bullet constraint that locks two bodies together. Both frames must point to
 * btTransform values, and b must not be null.
 */
#include "engine/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

btTypedConstraint* FixedJoint::CreateConstraint(btRigidBody& a, btRigidBody* b, const void* frameA,
                                                const void* frameB)
{
    return new btFixedConstraint(a, *b, *static_cast<const btTransform*>(frameA),
                                 *static_cast<const btTransform*>(frameB));
}

} // namespace engine
