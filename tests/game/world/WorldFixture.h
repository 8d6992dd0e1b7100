#pragma once
// A headless engine with real physics and an in-memory store, and small pieces of ground to stand props on.
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace worldtest {

inline constexpr double kFrame = 1.0 / 60.0;

class WorldFixture : public testing::Test {
protected:
    WorldFixture()
    {
        store = engine::PrefsStore::OpenInMemory();
        engine.SetPrefs(store.get());
        engine.GetOrAddSystem<engine::PhysicsWorld>();
        engine::Random::InitState(20261223);
    }

    void Frames(int n, double dt = kFrame) { engine.RunFrames(n, dt); }

    // A wide slab whose top face passes through `top`, turned by the Euler angles.
    engine::GameObject& Slab(const engine::Vector3& top, const engine::Vector3& euler = {}, int layer = engine::Layer::Ground,
                             const std::string& name = "Ground")
    {
        auto& go = engine::GameObject::Create(name);
        go.layer = layer;
        go.transform().SetEulerAngles(euler);
        go.transform().SetPosition(top - go.transform().up() * 0.5f);
        go.AddComponent<engine::BoxCollider>().size = {200, 1, 200};
        return go;
    }

    std::unique_ptr<engine::PrefsStore> store;
    engine::Engine engine;
};

} // namespace worldtest
