/*
 * Stateless helpers that turn probes, drags and contacts into ground flags, headings and
 * velocities; callers keep the state and pass it in.
 */
#include "game/legacy/GliderMotion.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

#include <cmath>

namespace GliderMotion {

using engine::Vector3;

bool ProbeGround(const Vector3& position, float length, bool grounded)
{
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(position, Vector3::down(), hit, length))
        return false;
    if (hit.gameObject->CompareTag("Ground") || hit.gameObject->CompareTag("Boost"))
        return true;
    return grounded;
}

float HalfHeight(const engine::Collider* collider)
{
    if (!collider)
        return 0.0f;
    return collider->bounds().size().y * 0.5f;
}

Vector3 FlatForward(const Vector3& forward)
{
    Vector3 flat(forward.x, 0.0f, forward.z);
    // A zero vector has no direction to normalize, so it is returned as it is.
    if (flat.sqrMagnitude() == 0.0f)
        return Vector3::zero();
    return flat.normalized();
}

// The target yaw is absolute, not added to the rest heading. With rest at yaw 0 and a factor of
// 30, a deltaX of -0.5 goes halfway to -30, giving -15; a deltaX of 0 keeps rest.
engine::Quaternion SteeredRotation(const engine::Quaternion& rest, float deltaX, float clampedRotationFactor)
{
    const float side = deltaX < 0.0f ? -1.0f : 1.0f;
    const engine::Quaternion target = engine::Quaternion::Euler(0.0f, side * clampedRotationFactor, 0.0f);
    return engine::Quaternion::Slerp(rest, target, engine::Mathf::Clamp01(std::abs(deltaX)));
}

// Expects a flat heading of length 1. Velocity (3, -2, 4) has horizontal speed 5; with lowest 6
// and heading (0, 0, 1) it becomes (0, -2, 6).
Vector3 ClampedAlongHeading(const Vector3& velocity, const Vector3& heading, float lowest, float highest)
{
    const float vy = velocity.y;
    float m = Vector3(velocity.x, 0.0f, velocity.z).magnitude();
    if (m > highest)
        m = highest;
    else if (m < lowest)
        m = lowest;
    Vector3 out = heading * m;
    out.y += vy;
    return out;
}

bool HitsObstacleHead(const engine::Collision& collision, const Vector3& forward)
{
    for (const engine::ContactPoint& contact : collision.contacts) {
        if (!contact.otherCollider || !contact.otherCollider->gameObject().CompareTag("Obstacle"))
            continue;
        // The engine's normal points from the obstacle toward the glider; the glider's front is what breaks.
        if (Vector3::Dot(-contact.normal, forward) > 0.65f)
            return true;
    }
    return false;
}

// A theta of 15 and length 10 rise by 30 degrees, giving about (0, 5, -8.66).
Vector3 BoostLaunch(float thetaDegrees, int length)
{
    const float rise = (45.0f - thetaDegrees) * engine::Mathf::Deg2Rad;
    return Vector3(0.0f, std::sin(rise), -std::cos(rise)) * static_cast<float>(length);
}

} // namespace GliderMotion
