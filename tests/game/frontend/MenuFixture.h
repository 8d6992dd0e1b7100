/*
 * Runs the menu for the tests one fixed frame at a time, so time passes only when a helper calls
 * Frames. A test normally fills the store, calls OpenMenu, acts through Tap, Key or a direct call,
 * and then reads the scene or the store. OpenMenu may be called repeatedly: it reloads the scene
 * and keeps the store and the engine.
 */
#pragma once
// The real main menu scene at build index 1 on a running engine with an in-memory store, with empty
// stand-in scenes at 0 and at the race indices 2..11, and a clock the test sets.
#include "content/Content.h"
#include "content/frontend/MainMenuScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/frontend/DailyRewardsManager.h"
#include "game/frontend/DeviceClock.h"
#include "game/frontend/LevelSelector.h"
#include "game/frontend/Main_Menu_Ui_Manager.h"
#include "game/frontend/MenuNavigation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace menutest {

inline constexpr double kDt = 1.0 / 60.0;
// 1 March 2026, 12:00 local, as a tick count.
inline constexpr std::uint64_t kNoon = 639'079'632'000'000'000ULL;
inline constexpr std::uint64_t kSecond = 10'000'000ULL;

class MenuFixture : public testing::Test {
protected:
    MenuFixture()
    {
        store = engine::PrefsStore::OpenInMemory();
        engine.SetPrefs(store.get());
        // The lambda reads the member at each call, so a test can move the device time by
        // assigning to clock.
        engine.GetOrAddSystem<DeviceClock>().now = [this] { return clock; };
        engine::Debug::SetConsoleEnabled(false);
    }
    // The console switch is global and outlives the fixture, so it is turned back on for whatever
    // runs next.
    ~MenuFixture() override { engine::Debug::SetConsoleEnabled(true); }

    // Builds the menu (at once, outside a frame) and runs its first frame.
    void OpenMenu(const content::MenuTuning& tuning = {})
    {
        engine::BuildList list;
        list.Add("Boot", [](engine::Scene&) {});
        // The tuning is captured by value because the build list keeps this function after
        // OpenMenu has returned.
        list.Add("MainMenu", [tuning](engine::Scene& s) { content::BuildMainMenu(s, {}, tuning); });
        // Position in the list is the build index: after Boot at 0 and MainMenu at 1, race p lands
        // at p + 2.
        for (int p = 0; p < 10; ++p)
            list.Add("Race" + std::to_string(p),
                     [p](engine::Scene&) { engine::GameObject::Create("RaceOfPlanet" + std::to_string(p)); });
        engine.scenes().SetBuildList(std::move(list));
        engine.scenes().LoadScene(1);
        Frames(1);
    }

    void Frames(int n) { engine.RunFrames(n, kDt); }
    // Rounds to the nearest frame, so 0.55 s gives 33 frames even if the division comes out
    // slightly below 33.
    void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5)); }

    // A finger press and release on the object's centre, a frame each.
    bool Tap(const std::string& name)
    {
        engine::GameObject* target = engine::GameObject::Find(name);
        return target && Tap(*target);
    }
    bool Tap(engine::GameObject& target)
    {
        engine::Vector2 at;
        // Returns before anything is queued when the object has no screen position, so callers
        // assert the result to tell a missed tap from an ignored one.
        if (!engine::UiSystem::Of(engine).ScreenCenter(target, at))
            return false;
        engine.input().QueueEvent({engine::PointerEvent::Type::Down, at});
        Frames(1);
        engine.input().QueueEvent({engine::PointerEvent::Type::Up, at});
        Frames(1);
        return true;
    }
    void Key(const std::string& name)
    {
        // Press and release get a frame each, so two calls in a row count as two presses and not
        // as one held key.
        engine.input().SetKey(name, true);
        Frames(1);
        engine.input().SetKey(name, false);
        Frames(1);
    }

    // These accessors look the object up at each call and need an open menu. A reference kept from
    // one goes stale when OpenMenu builds the scene again.
    Main_Menu_Ui_Manager& menu() { return *engine.FindObjectOfType<Main_Menu_Ui_Manager>(true); }
    LevelSelector& selector() { return *LevelSelector::instance; }
    MenuNavigation& navigation() { return *engine.FindObjectOfType<MenuNavigation>(true); }
    DailyRewardsManager& chests() { return *engine.FindObjectOfType<DailyRewardsManager>(true); }
    // The fallback of -999 keeps a missing key distinct from a stored 0.
    int Int(const std::string& key) { return store->GetInt(key, -999); }
    bool Active(const std::string& name) { return engine::GameObject::Find(name) != nullptr; }

    std::uint64_t clock = kNoon;
    std::unique_ptr<engine::PrefsStore> store;
    // Declared after the store so that it is destroyed first; the engine holds a plain pointer to
    // the store.
    engine::Engine engine;
};

} // namespace menutest
