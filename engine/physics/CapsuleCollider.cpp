/*
 * Models a capsule as a segment between two cap centres plus a radius. ScaledSize derives both
 * from the fields and the scale, and shape creation, volume and the world-space queries build on
 * it, so they agree on the dimensions.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider::ScaledSize(const Vector3& scale, float& r, float& segment) const
{
    int axis = std::clamp(direction, 0, 2);
    float other = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != axis)
            other = std::max(other, std::fabs(scale[i]));
    // The larger of the two cross-axis scales widens the radius, keeping the section round. Radius
    // 0.5 and height 2 along y with scale (1, 3, 2) give r = 1, h = 6 and segment = 4.
    r = std::max(1e-4f, std::fabs(radius) * other);
    float h = std::fabs(height) * std::fabs(scale[axis]);
    // A height shorter than both caps leaves a segment of 0, which is a sphere.
    segment = std::max(0.0f, h - 2.0f * r);
}

btCollisionShape* CapsuleCollider::CreateShape(PhysicsWorld&, const Vector3& scale)
{
    builtRadius = radius;
    builtHeight = height;
    builtDirection = direction;
    float r = 0.0f, segment = 0.0f;
    ScaledSize(scale, r, segment);
    // Bullet has one class per axis, and its height argument is the distance between cap centres,
    // so segment is passed and not height.
    switch (std::clamp(direction, 0, 2)) {
    case 0:
        return new btCapsuleShapeX(r, segment);
    case 2:
        return new btCapsuleShapeZ(r, segment);
    default:
        return new btCapsuleShape(r, segment);
    }
}

bool CapsuleCollider::ShapeChanged() const
{
    return radius != builtRadius || height != builtHeight || direction != builtDirection;
}

float CapsuleCollider::Volume(const Vector3& scale) const
{
    float r = 0.0f, segment = 0.0f;
    ScaledSize(scale, r, segment);
    // A cylinder plus the two caps as one sphere.
    return Mathf::PI * r * r * segment + 4.0f / 3.0f * Mathf::PI * r * r * r;
}

void CapsuleCollider::Segment(Vector3& a, Vector3& b, float& r) const
{
    const Transform& t = transform();
    float segment = 0.0f;
    ScaledSize(t.lossyScale(), r, segment);
    Vector3 axis{};
    axis[std::clamp(direction, 0, 2)] = 1.0f;
    Vector3 c = ShapeWorldPosition();
    Vector3 half = t.rotation() * axis * (segment * 0.5f);
    a = c - half;
    b = c + half;
}

Bounds CapsuleCollider::bounds() const
{
    Vector3 a, b;
    float r = 0.0f;
    Segment(a, b, r);
    Vector3 rr(r, r, r);
    return Bounds::FromMinMax(Vector3::Min(a, b) - rr, Vector3::Max(a, b) + rr);
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& position) const
{
    Vector3 a, b;
    float r = 0.0f;
    Segment(a, b, r);
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // A sphere-like capsule has a zero-length segment, so the guard avoids dividing by zero.
    float t = len2 > 0.0f ? std::clamp(Vector3::Dot(position - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vector3 onAxis = a + ab * t;
    // Limiting the offset to r returns inner points unchanged and pulls outer ones to the surface.
    return onAxis + Vector3::ClampMagnitude(position - onAxis, r);
}

} // namespace engine
