#pragma once
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <vector>

class btRigidBody;
class btCollisionShape;

namespace engine {

class Collider;
class PhysicsWorld;

// How AddForce and AddTorque read their vector; each acts over the next physics step of length dt.
enum class ForceMode {
    Force,          // dv = F / m * dt
    Acceleration,   // dv = a * dt (mass ignored)
    Impulse,        // dv = J / m, at once
    VelocityChange, // dv = v, at once (mass ignored)
};

// Axes the simulation may not move or turn the body along (world axes).
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag)
{
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) == static_cast<std::uint32_t>(flag);
}

// Discrete moves by whole steps; Continuous sweeps fast bodies so they cannot pass through thin ground.
enum class CollisionDetectionMode { Discrete, Continuous };

// A simulated body. Colliders on its object and on its children (down to the next body) form its shape.
// The fields may be changed at any moment; they take effect at the next physics step.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;
    // Each step the velocity is divided by (1 + drag * dt); angularDrag does the same to the spin.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    // A kinematic body stops where it is and moves only when code moves it.
    bool isKinematic = false;
    bool detectCollisions = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Spin is clamped to this many radians per second.
    float maxAngularVelocity = 7.0f;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    // Energy per unit of mass (half the squared speed, and the same of the spin) below which a body at rest
    // for two seconds falls asleep, together with everything jointed to it that rests too. Asleep it costs
    // no step until a touch, a push or WakeUp. 0: it never falls asleep by itself.
    float sleepThreshold = 0.0f;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // Radians per second, world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    // Velocity of the body's material at a world point.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // The pose of the body in the simulation (the object's pose as of the last step or teleport).
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleport body and object.
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    // Move there over the next step: a kinematic body sweeps (pushing what is in the way), a dynamic one teleports.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    // Centre of mass in the object's local space: the volume centre of its colliders unless set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& localPoint);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode = ForceMode::Force);
    // Pushes away from center, full strength there and falling off linearly to nothing at radius (radius 0: no
    // fall-off). upwardsModifier lowers the centre for the direction only, throwing the body up more.
    void AddExplosionForce(float force, const Vector3& center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // Sleep parks a body until WakeUp or a touch; only a body with a sleepThreshold also falls asleep by itself.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class WheelCollider;

    // Accumulated over a frame, spent by the next step.
    Vector3 addedForce{}, addedAcceleration{}, addedImpulse{}, addedVelocityChange{};
    Vector3 addedTorque{}, addedAngularAcceleration{}, addedAngularImpulse{}, addedAngularVelocityChange{};
    void ClearAdded();

    // Simulation state, owned by the world.
    PhysicsWorld* world = nullptr;
    btRigidBody* body = nullptr;
    std::vector<Collider*> solids;   // colliders in the shape, by serial
    std::vector<Collider*> triggers; // trigger colliders riding along, by serial
    // The layers of its solids, as of the world's count of changes to solids and layers.
    std::uint32_t solidLayers = 0;
    std::uint64_t solidLayersAt = ~std::uint64_t{0};
    btCollisionShape* shape = nullptr; // compound of the colliders, or the one collider's own shape
    bool ownsShape = false;
    bool shapeDirty = true;
    int serial = 0;
    std::uint64_t syncedVersion = 0;
    Vector3 bodyOffset{}; // centre of mass used by the body now, object space
    bool comSet = false;
    Vector3 comLocal{};
    bool appliedKinematic = false;
    float appliedMass = -1.0f;
    RigidbodyConstraints appliedConstraints = RigidbodyConstraints::None;
    bool appliedDetect = true;
    CollisionDetectionMode appliedMode = CollisionDetectionMode::Discrete;
    bool movedThisStep = false;
    bool userSleeping = false;
    float appliedSleepThreshold = 0.0f;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition{};
    Quaternion moveRotation{};
    Vector3 stepStartVelocity{};
    Vector3 preForceVelocity{}, preForceAngularVelocity{}; // as the step began, before this step's forces // after forces, before the solver: for relative velocities of new contacts
    Vector3 pendingVelocity{}, pendingAngularVelocity{};
};

} // namespace engine
