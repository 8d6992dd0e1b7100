#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// Holds the two bodies in the pose they had when joined.
class FixedJoint final : public Joint {
protected:
    btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody* b, const void* frameA,
                                        const void* frameB) override;
};

} // namespace engine
