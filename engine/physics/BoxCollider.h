#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box: center and size in the object's space.
class BoxCollider final : public Collider {
public:
    Watched<Vector3> center{};
    Watched<Vector3> size{Vector3(1, 1, 1)};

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
    // The centre and size as placed, bit for bit, and whether all of them were numbers: then the same bits
    // mean the same numbers, which the step tells with two plain compares.
    Vector3 placedCenter{}, placedSize{};
    bool placedPlain = false;
};

} // namespace engine
