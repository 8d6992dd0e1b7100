#pragma once
// A running engine with physics and an in-memory preference store, for content built the way the game
// builds it.
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace contenttest {

inline constexpr double kFrame = 1.0 / 60.0;

class ContentFixture : public testing::Test {
protected:
    ContentFixture()
    {
        store = engine::PrefsStore::OpenInMemory();
        engine.SetPrefs(store.get());
        engine.GetOrAddSystem<engine::PhysicsWorld>();
        // Riders log every frame; captures still see the lines.
        engine::Debug::SetConsoleEnabled(false);
    }
    ~ContentFixture() override { engine::Debug::SetConsoleEnabled(true); }

    void Frames(int n) { engine.RunFrames(n, kFrame); }

    std::unique_ptr<engine::PrefsStore> store;
    engine::Engine engine;
};

} // namespace contenttest
