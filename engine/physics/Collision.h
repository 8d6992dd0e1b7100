#pragma once
#include "engine/math/Vector.h"
#include "engine/physics/ContactPoint.h"

#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// A contact as handed to OnCollisionEnter/Exit: everything is about the other side.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // the other collider's body, if any
    GameObject* gameObject = nullptr; // the other body's object, else the other collider's
    Transform* transform = nullptr;   // the transform of that object
    // Velocity of the other side minus this side's, as they met (before the step resolved the contact).
    Vector3 relativeVelocity{};
    // Empty on exit.
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

} // namespace engine
