#pragma once
#include "engine/core/EngineSystem.h"
#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class Engine;
class Joint;
class Mesh;
class Rigidbody;
class WheelCollider;

// The simulation of one engine, over Bullet. Created by the first physics component
// (engine.GetOrAddSystem<PhysicsWorld>()). Each fixed step: objects moved by code are teleported (kinematic
// bodies and static colliders follow their objects), forces and drag are applied, wheels push, Bullet steps
// once by the step length, dynamic bodies write their poses back, then trigger and contact enter/exit go to
// the behaviours on each collider's object and on its body's object.
//
// A collider or body that is disabled or destroyed mid-contact ends its pairs quietly: no exit call for it.
// The calls reach every behaviour on those objects that has woken, disabled ones included: a behaviour
// switched off for a while still hears its object's touches. Triggers need a body (kinematic will do) on one
// side; contacts need a dynamic body on one side.
class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Of(Engine& engine);

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    // Whether rays, casts and overlaps report trigger colliders.
    bool queriesHitTriggers = true;

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // The two colliders never touch (until asked again with ignore = false).
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    // Layers and per-pair ignores allow the two to touch.
    bool CollidersMayTouch(const Collider& a, const Collider& b) const;

    // The nearest hit along the ray; direction need not be unit length. maxDistance may be Infinity.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = Mathf::Infinity, LayerMask mask = LayerMask::DefaultRaycastLayers());
    // One hit per collider, nearest first.
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance = Mathf::Infinity,
                                       LayerMask mask = LayerMask::DefaultRaycastLayers());
    // A ball of the radius swept along the ray; distance is how far its centre travelled.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance = Mathf::Infinity, LayerMask mask = LayerMask::DefaultRaycastLayers());
    // Colliders touching or inside the ball, in the order they joined the world.
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                         LayerMask mask = LayerMask::Everything());

    // Number of fixed steps simulated so far.
    std::uint64_t stepCount() const { return steps; }
    int bodyCount() const;
    int colliderCount() const;

    // EngineSystem.
    void FixedStep(float stepLength) override;

    // Called by the components as they come and go.
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderMoved(Collider& collider);
    void BodyMoved(Rigidbody& body);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    void RebuildJoint(Joint& joint);
    void AddWheel(WheelCollider& wheel);
    void RemoveWheel(WheelCollider& wheel);
    // Builds what was added since the last step, so that queries see it at once.
    void Flush();
    // Shared triangle tree of a mesh, kept while the mesh lives.
    std::shared_ptr<void> TriangleTree(const std::shared_ptr<Mesh>& mesh);
    // The world's Bullet handle for the collider subclasses (a btDiscreteDynamicsWorld).
    void* bulletWorld() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
    std::uint64_t steps = 0;
};

} // namespace engine
