#pragma once
#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Watched.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicMaterial.h"

#include <cstdint>
#include <memory>

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A shape in the world. On an object with a body (or below one) it is part of that body; otherwise it is
// static and follows its object when code moves it. It takes its object's layer and its lossy scale.
class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports overlaps (OnTriggerEnter/Exit) and never pushes.
    Watched<bool> isTrigger = false;
    // Null: friction 0.6, no bounce.
    PhysicMaterialPtr material;

    // The body this collider is part of, or null when static.
    Rigidbody* attachedRigidbody() const;
    // World axis-aligned box around the shape.
    virtual Bounds bounds() const = 0;
    // The point on or in the shape nearest to position (the bounds' nearest point for meshes).
    virtual Vector3 ClosestPoint(const Vector3& position) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    // The shape in the object's space with the scale applied, placed at shapeCenter() * scale.
    virtual btCollisionShape* CreateShape(PhysicsWorld& world, const Vector3& scale) = 0;
    // The shape's own parameters changed since CreateShape.
    virtual bool ShapeChanged() const = 0;
    virtual Vector3 shapeCenter() const { return {}; }
    // Volume of the scaled shape, to place the centre of mass and share out the mass.
    virtual float Volume(const Vector3& scale) const = 0;

    // World pose of the shape (object pose moved by the scaled centre).
    Vector3 ShapeWorldPosition() const;
    // The body it is placed on right now, without bringing the world up to date.
    Rigidbody* placedBody() const { return body; }

private:
    friend class PhysicsWorld;

    PhysicsWorld* world = nullptr;
    btCollisionShape* shape = nullptr;
    btCollisionObject* object = nullptr; // own object when static or a trigger
    Rigidbody* body = nullptr;
    int serial = 0;
    int childIndex = -1; // index in the body's compound
    bool placed = false;
    bool isBox = false; // a BoxCollider, checked without virtual calls at every step
    int placedSlot = -1;     // in the world's list of placed colliders
    int registeredSlot = -1; // in the world's list of all its colliders
    bool builtTrigger = false;
    int builtLayer = 0;
    Vector3 builtScale{1, 1, 1};
    Vector3 builtCenter{};
    std::uint64_t syncedVersion = 0;
    // The root of its tree when last looked at, and how much had moved in that tree by then.
    const Transform* syncedRoot = nullptr;
    std::uint64_t syncedRootMoves = 0;
    std::uint64_t syncedReparentings = ~std::uint64_t{0};
};

} // namespace engine
