/*
 * Derives six inward planes from a matrix and tests boxes and points by their signed distances to
 * them. A negative distance to one plane is enough to reject, and touching a plane counts as
 * inside.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const Matrix4x4& m)
{
    // Rows of the matrix combined (Gribb and Hartmann): left, right, bottom, top, near, far.
    auto row = [&](int r) { return Vector4(m(r, 0), m(r, 1), m(r, 2), m(r, 3)); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vector4 a, Vector4 b, float s) { return Vector4(a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w); };
    planes[0] = add(r3, r0, 1.0f);
    planes[1] = add(r3, r0, -1.0f);
    planes[2] = add(r3, r1, 1.0f);
    planes[3] = add(r3, r1, -1.0f);
    planes[4] = add(r3, r2, 1.0f);
    planes[5] = add(r3, r2, -1.0f);
    // Division by the normal's length turns plane values into true distances; the sign, which the
    // tests rely on, stays.
    for (Vector4& p : planes) {
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (len > 0.0f)
            p = Vector4(p.x / len, p.y / len, p.z / len, p.w / len);
    }
}

bool Frustum::Intersects(const Bounds& box) const
{
    const Vector3& c = box.center;
    const Vector3& e = box.extents;
    for (const Vector4& p : planes) {
        float d = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
        // Reach of the box along the normal: centre distance -3 with reach 2 gives -1, so even the
        // nearest corner is outside.
        float r = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
        if (d + r < 0.0f)
            return false;
    }
    return true;
}

bool Frustum::Contains(const Vector3& q) const
{
    for (const Vector4& p : planes)
        if (p.x * q.x + p.y * q.y + p.z * q.z + p.w < 0.0f)
            return false;
    return true;
}

} // namespace engine
