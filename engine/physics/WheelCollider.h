#pragma once
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/JointSpring.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A wheel as a ray suspension on the body above it (found on this object or its parents). Each step a ray
// goes down the body's down axis from this object's position (plus center); when it finds ground within
// suspensionDistance + radius the spring and damper hold the body up, sideways friction stops the contact
// from sliding sideways, motor and brake act along the wheel's forward axis. Free wheels roll without
// resistance. The wheel sees what its object's layer collides with, never its own body and never triggers.
class WheelCollider final : public Component {
public:
    Vector3 center{};
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    // Spring (N/m) and damper (N s/m); the spring also carries this wheel's share of the body's weight,
    // so the wheel rests at targetPosition of its travel.
    JointSpring suspensionSpring{35000.0f, 4500.0f, 0.5f};
    WheelFrictionCurve forwardFriction{};
    WheelFrictionCurve sidewaysFriction{};
    // Height above the contact where the tyre forces act.
    float forceAppPointDistance = 0.0f;
    float motorTorque = 0.0f; // N m, positive drives forward
    float brakeTorque = 0.0f; // N m
    float steerAngle = 0.0f;  // degrees about the body's up axis, positive turns right

    bool isGrounded() const { return grounded; }
    // False when not touching the ground.
    bool GetGroundHit(WheelHit& hit) const;
    // Turns per minute, positive rolling forward.
    float rpm() const { return wheelRpm; }
    // Where the wheel is (centre, on its suspension) and how it is turned (steer and spin).
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    Rigidbody* attachedRigidbody() const;
    // Share of the body's mass this wheel's spring carries at rest.
    float sprungMass() const { return sprung; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world = nullptr;
    int serial = 0;
    bool grounded = false;
    WheelHit lastHit{};
    float wheelRpm = 0.0f;
    float spinAngle = 0.0f; // degrees
    float compression = 0.0f; // metres of travel used
    float sprung = 0.0f;
};

} // namespace engine
