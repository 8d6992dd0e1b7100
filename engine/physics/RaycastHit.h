#pragma once
#include "engine/math/Vector.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What a ray or a sphere cast met.
struct RaycastHit {
    Vector3 point{};
    Vector3 normal{};  // surface normal at the hit, facing the ray's origin side
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;   // the body the collider belongs to, if any
    GameObject* gameObject = nullptr; // the collider's object
    Transform* transform = nullptr;   // the collider's transform
    int triangleIndex = -1;           // for triangle mesh colliders
};

} // namespace engine
