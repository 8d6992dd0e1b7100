/*
 * Gives game code static access to physics settings and spatial queries without holding a world
 * object. Settings belong to the current engine's world, so a change affects later use of that
 * world and not of another engine's. Queries filter by layer mask, and whether they report
 * triggers is one setting shared by them all.
 */
#pragma once
#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"
#include "engine/physics/RaycastHit.h"

#include <vector>

namespace engine {

class Collider;

// Queries and settings of the running engine's physics world (Engine::CurrentRef()).
class Physics {
public:
    static Vector3 gravity();
    // Replaces the world's gravity for every user of it, not for one body.
    static void SetGravity(const Vector3& g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Passing ignore = false lets the two layers collide again.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);

    // The nearest hit along the ray; maxDistance may be Mathf::Infinity.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, LayerMask mask = LayerMask::DefaultRaycastLayers());
    // For callers that need only know whether something is in the way.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        LayerMask mask = LayerMask::DefaultRaycastLayers());
    // One hit per collider, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Mathf::Infinity,
                                              LayerMask mask = LayerMask::DefaultRaycastLayers());
    // Anything between the two points.
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         LayerMask mask = LayerMask::DefaultRaycastLayers());
    // The hit's distance is measured along the path of the ball's centre.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, LayerMask mask = LayerMask::DefaultRaycastLayers());
    // The default mask here is every layer, while the casts above default to the raycast layers.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                LayerMask mask = LayerMask::Everything());
    // True when OverlapSphere with the same arguments would find at least one collider.
    static bool CheckSphere(const Vector3& center, float radius, LayerMask mask = LayerMask::Everything());
};

} // namespace engine
