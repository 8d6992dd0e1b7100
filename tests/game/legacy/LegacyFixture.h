/*
 * Sets up an engine that tests step by hand, one fixed frame at a time, with preferences held in
 * memory and analytics calls recorded instead of sent. Constructing the fixture wires the store
 * and the recorder into the engine and resets the mode's static state, so that one test's
 * leftovers do not reach the next. Nothing advances until a test asks for frames, so state can be
 * arranged and checked between two known frames. Helpers build named objects, a wired HUD, and a
 * one-shot component for code that has to run inside an Update.
 */
#pragma once
// A running engine for the glider mode: physics, an in-memory store, an analytics recorder, and the mode's
// process-wide state put back to where a fresh run starts.
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/legacy/LoadNextLevel.h"
#include "game/legacy/SceneManagerScript.h"
#include "game/legacy/UIManager.h"
#include "game/legacy/UIValues.h"
#include "platform/AnalyticsService.h"
#include "platform/ScriptedAnalytics.h"
#include "platform/Services.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace legacytest {

inline constexpr double kFrame = 1.0 / 60.0;

// Runs a step in its Update, once.
class Once final : public engine::Behaviour {
public:
    std::function<void()> step;
    void Update() override
    {
        // The step is moved out and the member emptied before the call, so a later Update finds
        // nothing to run. A moved-from std::function has an unspecified state, hence the explicit
        // null.
        if (auto s = std::move(step)) {
            step = nullptr;
            s();
        }
    }
};

class LegacyFixture : public testing::Test {
protected:
    LegacyFixture()
    {
        store = engine::PrefsStore::OpenInMemory();
        engine.SetPrefs(store.get());
        engine.GetOrAddSystem<engine::PhysicsWorld>();
        engine::Debug::SetConsoleEnabled(false);
        ResetStatics();
        auto recorder = std::make_unique<platform::ScriptedAnalytics>();
        analytics = recorder.get();
        // The raw pointer is taken before this move, because the unique_ptr is empty afterwards.
        platform::Services::Of(engine).SetAnalytics(std::move(recorder));
    }
    // The console switch is static and outlives the fixture, so it is turned back on for whatever
    // runs next.
    ~LegacyFixture() override { engine::Debug::SetConsoleEnabled(true); }

    // Statics survive from one test to the next in the same process. The listeners matter most:
    // tests add lambdas that capture their own fixture, and these would dangle once it is gone.
    static void ResetStatics()
    {
        SceneManagerScript::gameState = GameStateEnum::Init;
        SceneManagerScript::startSceneChange.RemoveAllListeners();
        SceneManagerScript::endSceneChange.RemoveAllListeners();
        UIManager::busy = false;
        UIManager::AdNum = 0;
        UIManager::onlyOnce = true;
        LoadNextLevel::LevelCount = 1;
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine.Frame(kFrame);
    }
    // The added half rounds to the nearest frame, so 2.9 s gives 174 frames even if the division
    // lands just under 174.
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    // Runs the step inside the next frame's Update, where a control of the scene would call it.
    void InNextFrame(std::function<void()> step)
    {
        Make("Control").AddComponent<Once>().step = std::move(step);
        Frames(1);
    }

    engine::GameObject& Make(const std::string& name, engine::Transform* parent = nullptr)
    {
        return engine.CreateGameObject(name, parent);
    }

    // A HUD with the objects its steps touch; the cover fades over `fadeTime`.
    UIManager& MakeHud(float fadeTime = 0.25f)
    {
        auto& hud = Make("Hud");
        auto& manager = hud.AddComponent<UIManager>();
        auto values = std::make_shared<UIValues>();
        values->fadeTime = fadeTime;
        manager.values = values;
        manager.BG = &Make("BG", &hud.transform()).AddComponent<engine::Image>();
        auto rect = [&](const char* name) {
            auto& o = Make(name, &hud.transform());
            o.SetActive(false);
            return &o.AddComponent<engine::UiRect>();
        };
        manager.levelComplete = rect("LevelComplete");
        manager.levelFail = rect("LevelFail");
        manager.nextButton = rect("NextButton");
        manager.redoButton = rect("RedoButton");
        auto object = [&](const char* name, bool active) {
            auto& o = Make(name, &hud.transform());
            o.SetActive(active);
            return &o;
        };
        manager.startPanel = object("StartPanel", true);
        manager.countDown = object("CountDown", false);
        manager.joystick = object("Joystick", false);
        manager.popUpPanel = object("PopUpPanel", false);
        manager.coinText = &Make("CoinText", &hud.transform()).AddComponent<engine::Text>();
        manager.levelNoText = &Make("LevelNoText", &hud.transform()).AddComponent<engine::Text>();
        return manager;
    }

    // Declared before the engine and so destroyed after it, since the engine is given only a raw
    // pointer to the store.
    std::unique_ptr<engine::PrefsStore> store;
    engine::Engine engine;
    // Not owned: the recorder was handed to the engine's services.
    platform::ScriptedAnalytics* analytics = nullptr;
};

} // namespace legacytest
