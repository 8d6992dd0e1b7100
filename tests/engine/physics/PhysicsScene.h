/*
 * Gives physics tests a fixture with an engine and its physics world, builders for fixed boxes, a
 * ground slab and dynamic balls and crates, and a behaviour that records physics callbacks. A test
 * places objects through the builders, calls Step to let frames pass, then reads transforms,
 * bodies or the log. The builders return references to objects made by the engine, so a reference
 * must not be used after its object is destroyed.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

// Writes down every trigger and contact call it receives.
class EventLog final : public Behaviour {
public:
    struct Entry {
        std::string kind;
        std::string other;
        // Left default-constructed for trigger entries, which carry no contact data.
        Collision collision;
    };
    std::vector<Entry> entries;

    int Count(const std::string& kind) const
    {
        int n = 0;
        for (auto& e : entries)
            n += e.kind == kind;
        return n;
    }
    // Searches from the back, so the newest entry of the kind wins; null if there is none. The
    // pointer goes into the vector, so a later callback that adds an entry can invalidate it.
    const Entry* Last(const std::string& kind) const
    {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->kind == kind)
                return &*it;
        return nullptr;
    }

    void OnTriggerEnter(Collider& other) override { entries.push_back({"TriggerEnter", other.gameObject().name, {}}); }
    void OnTriggerExit(Collider& other) override { entries.push_back({"TriggerExit", other.gameObject().name, {}}); }
    void OnCollisionEnter(const Collision& c) override
    {
        entries.push_back({"CollisionEnter", c.collider->gameObject().name, c});
    }
    void OnCollisionExit(const Collision& c) override
    {
        entries.push_back({"CollisionExit", c.collider->gameObject().name, c});
    }
};

// A real engine with a few helpers to build small worlds; every frame is one 0.02 s physics step.
class PhysicsScene : public ::testing::Test {
protected:
    // Declared before the world reference, whose initialiser needs a constructed engine.
    Engine engine;
    PhysicsWorld& world = PhysicsWorld::Of(engine);

    void Step(int frames = 1) { engine.RunFrames(frames, 0.02); }

    GameObject& StaticBox(const std::string& name, const Vector3& position, const Vector3& size, int layer = 0)
    {
        GameObject& go = engine.CreateGameObject(name);
        go.layer = layer;
        go.transform().SetPosition(position);
        go.AddComponent<BoxCollider>().size = size;
        return go;
    }

    GameObject& Ground(float top = 0.0f, float width = 200.0f)
    {
        // The slab is 1 thick, so its centre sits half a unit below the wanted surface: top = 0
        // puts the centre at y = -0.5.
        return StaticBox("Ground", {0, top - 0.5f, 0}, {width, 1, width});
    }

    Rigidbody& Ball(const std::string& name, const Vector3& position, float radius = 0.5f, float mass = 1.0f)
    {
        GameObject& go = engine.CreateGameObject(name);
        go.transform().SetPosition(position);
        auto& rb = go.AddComponent<Rigidbody>();
        rb.mass = mass;
        go.AddComponent<SphereCollider>().radius = radius;
        return rb;
    }

    Rigidbody& Crate(const std::string& name, const Vector3& position, const Vector3& size, float mass = 1.0f)
    {
        GameObject& go = engine.CreateGameObject(name);
        go.transform().SetPosition(position);
        auto& rb = go.AddComponent<Rigidbody>();
        rb.mass = mass;
        go.AddComponent<BoxCollider>().size = size;
        return rb;
    }
};

} // namespace physics_test
