/*
 * Builds the Bullet box for a collider and answers bounds, volume and nearest-point queries from
 * the same size and scale. The queries read the current transform rather than the built shape.
 * CreateShape records the size it used, which ShapeChanged later compares.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

} // namespace

btCollisionShape* BoxCollider::CreateShape(PhysicsWorld&, const Vector3& scale)
{
    builtSize = size;
    Vector3 half = Abs(Vector3::Scale(size, scale)) * 0.5f;
    // A flat or zero-sized box still gets a tiny thickness on each axis.
    half = Vector3::Max(half, Vector3(1e-4f, 1e-4f, 1e-4f));
    auto* box = new btBoxShape(btVector3(half.x, half.y, half.z));
    // Small boxes keep their corners: the rounding margin stays a fraction of the box.
    float smallest = std::min(half.x, std::min(half.y, half.z));
    // A smallest half size of 0.05 gives a margin of 0.01; from 0.2 upward the cap of 0.04
    // applies.
    box->setMargin(std::min(0.04f, smallest * 0.2f));
    return box;
}

bool BoxCollider::ShapeChanged() const { return !(size == builtSize); }

float BoxCollider::Volume(const Vector3& scale) const
{
    Vector3 s = Abs(Vector3::Scale(size, scale));
    return s.x * s.y * s.z;
}

Bounds BoxCollider::bounds() const
{
    const Transform& t = transform();
    Quaternion r = t.rotation();
    Vector3 half = Abs(Vector3::Scale(size, t.lossyScale())) * 0.5f;
    Vector3 ax = r * Vector3(half.x, 0, 0), ay = r * Vector3(0, half.y, 0), az = r * Vector3(0, 0, half.z);
    // Summing the absolute rotated half axes gives the enclosing box. A unit cube yawed 45 degrees
    // reaches 0.354 + 0.354 = 0.707 along x.
    Vector3 extents = Abs(ax) + Abs(ay) + Abs(az);
    return {ShapeWorldPosition(), extents};
}

Vector3 BoxCollider::ClosestPoint(const Vector3& position) const
{
    const Transform& t = transform();
    Quaternion r = t.rotation();
    Vector3 half = Abs(Vector3::Scale(size, t.lossyScale())) * 0.5f;
    Vector3 c = ShapeWorldPosition();
    Vector3 local = Quaternion::Inverse(r) * (position - c);
    // In the box's own frame the nearest point is a clamp per axis; a point inside stays where it
    // is.
    local = Vector3::Max(-half, Vector3::Min(half, local));
    return c + r * local;
}

} // namespace engine
