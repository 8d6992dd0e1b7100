#include "engine/physics/CharacterJoint.h"

#include "engine/math/Mathf.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Bullet's cone misbehaves with spans near zero; a tenth of a degree is locked enough.
float Span(float degrees) { return std::max(0.1f, std::fabs(degrees)) * Mathf::Deg2Rad; }

} // namespace

float CharacterJoint::frameTwist() const { return (lowTwistLimit.limit + highTwistLimit.limit) * 0.5f; }

btTypedConstraint* CharacterJoint::CreateConstraint(btRigidBody& a, btRigidBody* b, const void* frameA,
                                                    const void* frameB)
{
    const auto& fa = *static_cast<const btTransform*>(frameA);
    const auto& fb = *static_cast<const btTransform*>(frameB);
    auto* cone = new btConeTwistConstraint(a, *b, fa, fb);
    // Bullet twists about x, swings about z (span 1) and y (span 2): y is our swing axis.
    float twist = (highTwistLimit.limit - lowTwistLimit.limit) * 0.5f;
    cone->setLimit(Span(swing2Limit.limit), Span(swing1Limit.limit), Span(twist), 1.0f, 0.3f, 1.0f);
    // Limbs of a body thrown hard into the ground hold together only with more passes than the default.
    cone->setOverrideNumSolverIterations(40);
    return cone;
}

} // namespace engine
