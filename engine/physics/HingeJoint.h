#pragma once
#include "engine/physics/JointLimits.h"
#include "engine/physics/Joint.h"

namespace engine {

// Turns about axis only, within limits (degrees) when useLimits is set.
class HingeJoint final : public Joint {
public:
    bool useLimits = false;
    JointLimits limits{};

    // Current angle about the axis, degrees.
    float angle() const;

protected:
    btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody* b, const void* frameA,
                                        const void* frameB) override;
};

} // namespace engine
