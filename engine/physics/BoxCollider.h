#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box: center and size in the object's space.
class BoxCollider final : public Collider {
public:
    Vector3 center{};
    Vector3 size{1, 1, 1};

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;

protected:
    btCollisionShape* CreateShape(PhysicsWorld& world, const Vector3& scale) override;
    bool ShapeChanged() const override;
    Vector3 shapeCenter() const override { return center; }
    float Volume(const Vector3& scale) const override;

private:
    friend class PhysicsWorld; // the step looks at the box's fields every time without a virtual call
    Vector3 builtSize{};
};

} // namespace engine
