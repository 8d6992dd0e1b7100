/*
 * Gives game code access to one simulated body, whether or not its Bullet body exists yet. Reads
 * come from the Bullet body if there is one, otherwise from the transform or the pending
 * velocities. Velocity changes reach Bullet at once, while pushes, move targets and a new centre
 * of mass are only recorded here for the world to pick up. Setting a velocity or adding a push
 * also wakes a body that was put to sleep.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

bool IgnoresMass(ForceMode mode) { return mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange; }

} // namespace

Rigidbody::Rigidbody() = default;

// Covers a body destroyed while still registered, so that the world is not left with a pointer to
// it.
Rigidbody::~Rigidbody()
{
    if (world)
        world->RemoveBody(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(gameObject().engine()).AddBody(*this); }

void Rigidbody::OnDisable()
{
    if (world)
        world->RemoveBody(*this);
}

void Rigidbody::ClearAdded()
{
    addedForce = addedAcceleration = addedImpulse = addedVelocityChange = Vector3{};
    addedTorque = addedAngularAcceleration = addedAngularImpulse = addedAngularVelocityChange = Vector3{};
}

Vector3 Rigidbody::velocity() const { return body ? FromBt(body->getLinearVelocity()) : pendingVelocity; }

// Ignored while the body runs as kinematic. The test uses the mode last applied, not isKinematic,
// which may have changed since.
void Rigidbody::SetVelocity(const Vector3& v)
{
    if (body) {
        if (appliedKinematic)
            return;
        body->setLinearVelocity(ToBt(v));
        if (userSleeping)
            WakeUp();
    } else {
        pendingVelocity = v;
    }
}

Vector3 Rigidbody::angularVelocity() const
{
    return body ? FromBt(body->getAngularVelocity()) : pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& w)
{
    if (body) {
        if (appliedKinematic)
            return;
        body->setAngularVelocity(ToBt(w));
        if (userSleeping)
            WakeUp();
    } else {
        pendingAngularVelocity = w;
    }
}

// Bullet expects the offset from the centre of mass in world axes. Without a body the spin is left
// out.
Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const
{
    if (!body)
        return pendingVelocity;
    return FromBt(body->getVelocityInLocalPoint(ToBt(worldPoint) - body->getWorldTransform().getOrigin()));
}

Vector3 Rigidbody::position() const
{
    if (!body)
        return transform().position();
    const btTransform& t = body->getWorldTransform();
    // Bullet's origin is the centre of mass, so the offset is turned into world axes and taken
    // off. With the centre at (0, 5, 0), offset (0, 1, 0) and no rotation, the object is at (0, 4,
    // 0).
    return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * bodyOffset;
}

Quaternion Rigidbody::rotation() const
{
    if (!body)
        return transform().rotation();
    return FromBt(body->getWorldTransform().getRotation());
}

void Rigidbody::SetPosition(const Vector3& p)
{
    transform().SetPosition(p);
    if (world)
        world->BodyMoved(*this);
}

void Rigidbody::SetRotation(const Quaternion& q)
{
    transform().SetRotation(q);
    if (world)
        world->BodyMoved(*this);
}

// Only stores the target, so position() does not change yet and a later call before the step
// replaces this one.
void Rigidbody::MovePosition(const Vector3& p)
{
    hasMovePosition = true;
    movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q)
{
    hasMoveRotation = true;
    moveRotation = q;
}

// A centre set by code is returned at once, even before the body uses it. Otherwise the world is
// flushed before bodyOffset is read.
Vector3 Rigidbody::centerOfMass() const
{
    if (comSet)
        return comLocal;
    if (world)
        world->Flush();
    return bodyOffset;
}

// The body keeps its old centre until the shape is renewed, and worldCenterOfMass reports that old
// one meanwhile.
void Rigidbody::SetCenterOfMass(const Vector3& localPoint)
{
    comSet = true;
    comLocal = localPoint;
    shapeDirty = true;
}

void Rigidbody::ResetCenterOfMass()
{
    comSet = false;
    shapeDirty = true;
}

Vector3 Rigidbody::worldCenterOfMass() const
{
    if (body)
        return FromBt(body->getWorldTransform().getOrigin());
    return transform().position() + transform().rotation() * centerOfMass();
}

// Each mode has its own sum because mass and step length enter differently. For mass 2 and a step
// of 0.02 s, 10 as Force adds 0.1 m/s, as Impulse 5 m/s.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    switch (mode) {
    case ForceMode::Force:
        addedForce += force;
        break;
    case ForceMode::Acceleration:
        addedAcceleration += force;
        break;
    case ForceMode::Impulse:
        addedImpulse += force;
        break;
    case ForceMode::VelocityChange:
        addedVelocityChange += force;
        break;
    }
    if (userSleeping)
        WakeUp();
}

// The vector is turned by the rotation at the time of the call; turning the body afterwards does
// not redirect it.
void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode)
{
    switch (mode) {
    case ForceMode::Force:
        addedTorque += torque;
        break;
    case ForceMode::Acceleration:
        addedAngularAcceleration += torque;
        break;
    case ForceMode::Impulse:
        addedAngularImpulse += torque;
        break;
    case ForceMode::VelocityChange:
        addedAngularVelocityChange += torque;
        break;
    }
    if (userSleeping)
        WakeUp();
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode)
{
    AddForce(force, mode);
    // The turning part acts like the same push given as a plain force or impulse.
    Vector3 asForce = IgnoresMass(mode) ? force * mass : force;
    Vector3 torque = Vector3::Cross(worldPosition - worldCenterOfMass(), asForce);
    bool instant = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    AddTorque(torque, instant ? ForceMode::Impulse : ForceMode::Force);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& center, float radius, float upwardsModifier,
                                  ForceMode mode)
{
    Vector3 target = worldCenterOfMass();
    float distance = Vector3::Distance(target, center);
    if (radius > 0.0f && distance > radius)
        return;
    // Strength uses the distance from the true centre to the centre of mass: at 4 m of a 10 m
    // radius, 0.6 of the force remains. The push adds no spin.
    float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    Vector3 from = center - Vector3::up() * upwardsModifier;
    Vector3 dir = (target - from).normalized();
    // No direction is left when the lowered centre coincides with the centre of mass, so the body
    // goes straight up.
    if (dir.sqrMagnitude() == 0.0f)
        dir = Vector3::up();
    AddForce(dir * (force * falloff), mode);
}

void Rigidbody::Sleep()
{
    userSleeping = true;
    if (body) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // Forced because Bullet's plain setter leaves a body marked DISABLE_DEACTIVATION as it is.
        body->forceActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp()
{
    userSleeping = false;
    if (body) {
        // Only a dynamic body with a sleep threshold gets the state from which Bullet may
        // deactivate it. The timer restarts so that rest is counted afresh.
        body->forceActivationState(appliedSleepThreshold > 0.0f && !appliedKinematic ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        body->setDeactivationTime(0.0f);
    }
}

bool Rigidbody::IsSleeping() const { return userSleeping; }

} // namespace engine
