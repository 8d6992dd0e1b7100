#pragma once
#include "engine/core/Bounds.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

// The six planes of a view volume, taken from a projection × view matrix; normals point inwards.
class Frustum final {
public:
    explicit Frustum(const Matrix4x4& viewProjection);
    // False only when the box lies wholly outside one plane (a few boxes near corners pass anyway).
    bool Intersects(const Bounds& box) const;
    bool Contains(const Vector3& point) const;

private:
    Vector4 planes[6];
};

} // namespace engine
