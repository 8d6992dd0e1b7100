#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

class btTypedConstraint;
class btRigidBody;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Ties the body on this object to connectedBody (or to its place in the world when that is empty).
// Joints never break. The fields are read when the joint comes into the world (both bodies present);
// call Rebuild() after changing them on a live joint.
class Joint : public Component {
public:
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{};       // this body's object space
    Vector3 axis{1, 0, 0};  // this body's object space
    // When set, connectedAnchor is taken from where the anchor is when the joint is made.
    bool autoConfigureConnectedAnchor = true;
    Vector3 connectedAnchor{}; // the connected body's object space (world space without one)
    // The two bodies collide with each other.
    bool enableCollision = false;

    void Rebuild();
    bool isConnected() const { return constraint != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Frames are given in each body's own frame (centre-of-mass frame) with x along the joint axis.
    virtual btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody* b, const void* frameA,
                                                const void* frameB) = 0;
    // Second axis of the frame (object space), perpendicular to axis once cleaned up.
    virtual Vector3 secondaryAxis() const { return {0, 1, 0}; }
    // Twist the frames so that an asymmetric twist range becomes symmetric (degrees about axis).
    virtual float frameTwist() const { return 0.0f; }
    btTypedConstraint* constraintHandle() const { return constraint; }

private:
    friend class PhysicsWorld;
    PhysicsWorld* world = nullptr;
    btTypedConstraint* constraint = nullptr;
    Rigidbody* builtA = nullptr;
    Rigidbody* builtB = nullptr;
    int serial = 0;
};

} // namespace engine
