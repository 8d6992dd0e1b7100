#pragma once
#include "engine/physics/Joint.h"
#include "engine/physics/SoftJointLimit.h"

namespace engine {

// Ball-and-socket with a cone: twist about axis within [lowTwistLimit, highTwistLimit], swing about
// swingAxis within swing1Limit and about the third axis within swing2Limit. For ragdoll limbs.
class CharacterJoint final : public Joint {
public:
    Vector3 swingAxis{0, 1, 0};
    SoftJointLimit lowTwistLimit{-20.0f};
    SoftJointLimit highTwistLimit{70.0f};
    SoftJointLimit swing1Limit{40.0f};
    SoftJointLimit swing2Limit{40.0f};

protected:
    btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody* b, const void* frameA,
                                        const void* frameB) override;
    Vector3 secondaryAxis() const override { return swingAxis; }
    float frameTwist() const override;
};

} // namespace engine
