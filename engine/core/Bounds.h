/*
 * An axis-aligned box kept as centre and half size, with its corners worked out on demand for
 * growing and overlap tests.
 */
#pragma once
#include "engine/math/Vector.h"

namespace engine {

// Axis-aligned box.
struct Bounds {
    Vector3 center{};
    // Half the edge lengths; a negative value would put min above max, and Contains would then
    // fail for every point.
    Vector3 extents{};

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    // Corners (0,0,0) and (4,2,2) give centre (2,1,1) and extents (2,1,1).
    static Bounds FromMinMax(const Vector3& mn, const Vector3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
    void Encapsulate(const Vector3& p)
    {
        Vector3 mn = Vector3::Min(min(), p);
        Vector3 mx = Vector3::Max(max(), p);
        *this = FromMinMax(mn, mx);
    }
    bool Contains(const Vector3& p) const
    {
        Vector3 mn = min(), mx = max();
        return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
    }
    // Boxes that merely touch count as intersecting.
    bool Intersects(const Bounds& o) const
    {
        Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
};

} // namespace engine
