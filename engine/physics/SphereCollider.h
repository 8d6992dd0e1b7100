#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A ball; the largest axis of the object's scale applies to the radius.
class SphereCollider final : public Collider {
public:
    Vector3 center{};
    float radius = 0.5f;

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;
    float worldRadius() const;

protected:
    btCollisionShape* CreateShape(PhysicsWorld& world, const Vector3& scale) override;
    bool ShapeChanged() const override;
    Vector3 shapeCenter() const override { return center; }
    float Volume(const Vector3& scale) const override;

private:
    float builtRadius = -1.0f;
};

} // namespace engine
