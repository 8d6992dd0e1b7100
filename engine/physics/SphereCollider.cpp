/*
 * Turns a radius and the object's scale into a Bullet sphere and answers size queries from the
 * same rule: the largest absolute axis scale counts, so the sphere stays round.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float LargestAxis(const Vector3& s) { return std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z))); }

} // namespace

// Remembers the radius used, which ShapeChanged compares to notice later edits. The floor keeps a
// zero radius from giving an empty shape.
btCollisionShape* SphereCollider::CreateShape(PhysicsWorld&, const Vector3& scale)
{
    builtRadius = radius;
    return new btSphereShape(std::max(1e-4f, std::fabs(radius) * LargestAxis(scale)));
}

bool SphereCollider::ShapeChanged() const { return radius != builtRadius; }

float SphereCollider::Volume(const Vector3& scale) const
{
    float r = std::fabs(radius) * LargestAxis(scale);
    return 4.0f / 3.0f * Mathf::PI * r * r * r;
}

float SphereCollider::worldRadius() const { return std::fabs(radius) * LargestAxis(transform().lossyScale()); }

Bounds SphereCollider::bounds() const
{
    float r = worldRadius();
    return {ShapeWorldPosition(), Vector3(r, r, r)};
}

Vector3 SphereCollider::ClosestPoint(const Vector3& position) const
{
    Vector3 c = ShapeWorldPosition();
    // A point inside the sphere is returned unchanged; one outside is pulled back to the surface.
    return c + Vector3::ClampMagnitude(position - c, worldRadius());
}

} // namespace engine
