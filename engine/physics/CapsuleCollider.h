#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis (direction 0 = x, 1 = y, 2 = z); height includes both caps.
class CapsuleCollider final : public Collider {
public:
    Vector3 center{};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;

protected:
    btCollisionShape* CreateShape(PhysicsWorld& world, const Vector3& scale) override;
    bool ShapeChanged() const override;
    Vector3 shapeCenter() const override { return center; }
    float Volume(const Vector3& scale) const override;

private:
    // World radius and world distance between the two cap centres.
    void ScaledSize(const Vector3& scale, float& r, float& segment) const;
    void Segment(Vector3& a, Vector3& b, float& r) const;
    float builtRadius = -1.0f, builtHeight = -1.0f;
    int builtDirection = -1;
};

} // namespace engine
