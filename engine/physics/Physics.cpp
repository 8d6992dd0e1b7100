/*
 * Passes static calls on to the physics world of the current engine. No state is kept here:
 * settings are read and written on that world, and queries run against it. Linecast and
 * CheckSphere are the two that add logic, recasting their question as a ray or an overlap.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Looked up afresh on each call, so calls follow whichever engine is current; the world is added
// if that engine has none.
PhysicsWorld& World() { return PhysicsWorld::Of(Engine::CurrentRef()); }

} // namespace

Vector3 Physics::gravity() { return World().gravity; }

void Physics::SetGravity(const Vector3& g) { World().gravity = g; }

bool Physics::queriesHitTriggers() { return World().queriesHitTriggers; }

void Physics::SetQueriesHitTriggers(bool hit) { World().queriesHitTriggers = hit; }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    World().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) { return World().GetIgnoreLayerCollision(layerA, layerB); }

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) { World().IgnoreCollision(a, b, ignore); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask)
{
    return World().Raycast(origin, direction, hit, maxDistance, mask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask)
{
    // The caller wants only yes or no, so the hit details are dropped.
    RaycastHit hit;
    return World().Raycast(origin, direction, hit, maxDistance, mask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            LayerMask mask)
{
    return World().RaycastAll(origin, direction, maxDistance, mask);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, LayerMask mask)
{
    Vector3 d = end - start;
    float length = d.magnitude();
    // Equal points have no direction, and dividing by the length would fail. Otherwise (0, 0, 0)
    // to (0, 0, 4) becomes direction (0, 0, 1) with a reach of 4.
    if (length <= 0.0f)
        return false;
    return World().Raycast(start, d / length, hit, length, mask);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask)
{
    return World().SphereCast(origin, radius, direction, hit, maxDistance, mask);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask mask)
{
    return World().OverlapSphere(center, radius, mask);
}

bool Physics::CheckSphere(const Vector3& center, float radius, LayerMask mask)
{
    // Gathers the whole list just to see whether it is empty, so it costs as much as
    // OverlapSphere.
    return !World().OverlapSphere(center, radius, mask).empty();
}

} // namespace engine
