// The race ridden by keys and by a game pad in a real window: SDL's virtual joystick and key events
// pushed through SDL steer the rider as a drag does, hold it as a held finger does, pause it, and a pad
// unplugged mid-turn leaves the rider riding on.
#include "content/Content.h"
#include "engine/backend/SdlBackend.h"
#include "engine/backend/TestDisplay.h"
#include "engine/backend/VirtualPad.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/hud/UI_Manager.h"
#include "game/race/GameManager.h"
#include "game/race/Input_Manager.h"
#include "game/race/Player_Manger.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

using engine::Vector2;

class KeysAndPadRide : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Debug::SetConsoleEnabled(false);
        std::string error;
        ASSERT_TRUE(testing_display::EnsureDisplay(error)) << error;
        store = engine::PrefsStore::OpenInMemory();
        engine.SetPrefs(store.get());
        engine.GetOrAddSystem<engine::PhysicsWorld>();
        engine::BackendOptions options;
        options.width = 180; // small: the picture is not what is tested
        options.height = 320;
        options.hidden = true;
        options.vsync = false;
        ASSERT_TRUE(backend.Open(engine, options, error)) << error;
        windowId = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        engine.scenes().SetBuildList(content::RaceBuildList());
    }
    // The race from its start, the same every time, past the countdown.
    void Restart()
    {
        engine::Random::InitState(9);
        ASSERT_TRUE(engine.scenes().LoadScene(2));
        Seconds(1.0 / 60);
        player = GameManager::instance->player->GetComponent<Player_Manger>();
        Seconds(4.0);
        ASSERT_TRUE(player->canRun);
    }
    void TearDown() override
    {
        backend.Close();
        engine::Debug::SetConsoleEnabled(true);
    }

    // Frames as the window runs them: SDL's events in, one frame of 1/60 s.
    void Seconds(double s)
    {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
            backend.PumpEvents();
            engine.Frame(1.0 / 60.0);
        }
    }
    void Key(SDL_Keycode sym, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        SDL_PushEvent(&e);
    }
    void Tap(SDL_Keycode sym)
    {
        Key(sym, true);
        Seconds(2.0 / 60);
        Key(sym, false);
        Seconds(2.0 / 60);
    }
    float Heading() const { return player->transform().eulerAngles().y; }
    float X() const { return player->transform().position().x; }

    // How a way of steering turns the rider (degrees from where it was) and moves it sideways in a second
    // of riding (units across for each unit down the track), and how it rides on for a second once let go.
    struct Turn {
        float heading = 0.0f, sideways = 0.0f, headingAfter = 0.0f;
    };
    Turn Steer(const std::function<void()>& start, const std::function<void()>& stop)
    {
        const float heading = Heading(), x = X(), z = player->transform().position().z;
        start();
        Seconds(1.0);
        Turn t{engine::Mathf::DeltaAngle(heading, Heading()), (X() - x) / (player->transform().position().z - z), 0.0f};
        stop();
        Seconds(1.0);
        t.headingAfter = engine::Mathf::DeltaAngle(heading, Heading());
        return t;
    }
    // The same reach by finger: down in the middle, dragged 0.3 of the screen's width.
    Turn Drag(float fraction)
    {
        const Vector2 from{90, 240};
        return Steer(
            [&] {
                engine.input().QueueEvent({engine::PointerEvent::Type::Down, from});
                Seconds(1.0 / 60);
                engine.input().QueueEvent({engine::PointerEvent::Type::Move, from + Vector2{180.0f * fraction, 0}});
            },
            [&] { engine.input().QueueEvent({engine::PointerEvent::Type::Up, from + Vector2{180.0f * fraction, 0}}); });
    }

    std::unique_ptr<engine::PrefsStore> store;
    engine::Engine engine;
    engine::SdlBackend backend;
    Uint32 windowId = 0;
    Player_Manger* player = nullptr;
};

TEST_F(KeysAndPadRide, TheStickAndTheKeysSteerTheRiderAsADragDoes)
{
    testing_display::VirtualPad pad;
    std::string error;
    ASSERT_TRUE(pad.Plug(error)) << error;
    Restart();

    // Three races from the same start, turned by the stick, by a finger and by the keys: the same turn,
    // and about as far across the track (the keys' finger slides over a tenth of a second where a finger
    // drags at once, and a race loaded again does not ride exactly as the last).
    const Turn stick = Steer([&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f); },
                             [&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f); });
    EXPECT_NEAR(stick.heading, 27.0f, 0.5f) << "0.3 of the screen's width at 90 degrees a width";
    EXPECT_GT(stick.sideways, 0.2f) << "to the right, and well off the straight";
    EXPECT_NEAR(stick.headingAfter, 0.0f, 4.0f) << "let go, it straightens: its finger slides back";
    Restart();
    const Turn drag = Drag(0.3f);
    EXPECT_NEAR(drag.heading, stick.heading, 0.5f);
    EXPECT_NEAR(drag.sideways, stick.sideways, 0.2f * drag.sideways);
    EXPECT_GT(drag.headingAfter, 20.0f) << "a lifted finger leaves the heading where it was";
    Restart();
    const Turn keys = Steer([&] { Key(SDLK_RIGHT, true); }, [&] { Key(SDLK_RIGHT, false); });
    EXPECT_NEAR(keys.heading, drag.heading, 0.5f);
    EXPECT_NEAR(keys.sideways, drag.sideways, 0.2f * drag.sideways);

    const Turn left = Steer([&] { Key(SDLK_LEFT, true); }, [&] { Key(SDLK_LEFT, false); });
    EXPECT_NEAR(left.heading, -stick.heading, 0.5f);
    const Turn d = Steer([&] { Key(SDLK_d, true); }, [&] { Key(SDLK_d, false); });
    EXPECT_NEAR(d.heading, stick.heading, 0.5f);

    // The stick in proportion past its dead zone of 0.2: 0.6 is half way, 0.15 is nothing.
    const Turn half = Steer([&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -0.6f); },
                            [&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f); });
    EXPECT_NEAR(half.heading, -stick.heading * 0.5f, 0.5f);
    const Turn rest = Steer([&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.15f); },
                            [&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f); });
    EXPECT_NEAR(rest.heading, 0.0f, 0.2f);
    // The d-pad is a full turn.
    const Turn dpad = Steer([&] { pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); },
                            [&] { pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false); });
    EXPECT_NEAR(dpad.heading, stick.heading, 0.5f);
}

TEST_F(KeysAndPadRide, SpaceUpAndTheSouthButtonHoldAsAHeldFingerWithoutSteering)
{
    testing_display::VirtualPad pad;
    std::string error;
    ASSERT_TRUE(pad.Plug(error)) << error;
    Restart();
    struct Hold {
        std::function<void(bool)> press;
        const char* name;
    };
    for (const Hold& h : {Hold{[&](bool d) { Key(SDLK_SPACE, d); }, "Space"}, Hold{[&](bool d) { Key(SDLK_UP, d); }, "Up"},
                          Hold{[&](bool d) { pad.Button(SDL_CONTROLLER_BUTTON_A, d); }, "south"}}) {
        const float heading = Heading();
        h.press(true);
        Seconds(0.1);
        EXPECT_TRUE(Input_Manager::instance->isTouched) << h.name;
        EXPECT_FALSE(Input_Manager::instance->isHold) << h.name << ": not before the hold time";
        Seconds(0.4);
        EXPECT_TRUE(Input_Manager::instance->isHold) << h.name;
        EXPECT_NEAR(engine::Mathf::DeltaAngle(heading, Heading()), 0.0f, 0.2f) << h.name << " steers nothing";
        h.press(false);
        Seconds(0.1);
        EXPECT_FALSE(Input_Manager::instance->isHold) << h.name;
        EXPECT_FALSE(Input_Manager::instance->isTouched) << h.name;
    }
    // Steering does not hold: no dive while turning by keys.
    Key(SDLK_RIGHT, true);
    Seconds(1.0);
    EXPECT_FALSE(Input_Manager::instance->isHold);
    EXPECT_TRUE(Input_Manager::instance->isTouched);
    Key(SDLK_RIGHT, false);
    Seconds(0.5);
}

TEST_F(KeysAndPadRide, PauseKeysStopTheRideAndThePanelIsChosenByKeysAndPad)
{
    testing_display::VirtualPad pad;
    std::string error;
    ASSERT_TRUE(pad.Plug(error)) << error;
    Restart();
    UI_Manager& ui = *UI_Manager::instance;
    auto& focus = engine::UiSystem::Of(engine).focus();
    struct Pause {
        std::function<void()> press;
        const char* name;
    };
    for (const Pause& p : {Pause{[&] { Tap(SDLK_ESCAPE); }, "Escape"}, Pause{[&] { Tap(SDLK_p); }, "P"},
                           Pause{[&] {
                                     pad.Button(SDL_CONTROLLER_BUTTON_START, true);
                                     Seconds(2.0 / 60);
                                     pad.Button(SDL_CONTROLLER_BUTTON_START, false);
                                     Seconds(2.0 / 60);
                                 },
                                 "Start"}}) {
        p.press();
        ASSERT_TRUE(ui.pauseUI->activeSelf()) << p.name;
        EXPECT_EQ(engine::Time::timeScale(), 0.0f) << p.name;
        // While the panel is up the stick steers nothing: the keys choose buttons now.
        const float heading = Heading();
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
        Seconds(0.3);
        EXPECT_FALSE(engine.input().pointerHeld()) << p.name;
        EXPECT_NEAR(engine::Mathf::DeltaAngle(heading, Heading()), 0.0f, 0.01f) << p.name;
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
        // The d-pad goes down the panel's buttons and back; the south button presses RESUME.
        pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
        Seconds(2.0 / 60);
        pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
        Seconds(2.0 / 60);
        ASSERT_NE(focus.focused(), nullptr);
        EXPECT_TRUE(focus.ringShown());
        const std::string first = focus.focused()->gameObject().name;
        Tap(SDLK_DOWN);
        EXPECT_EQ(focus.focused()->gameObject().name, first == "ResumeButton" ? "TutorialButton" : "RateUsButton")
            << p.name;
        Tap(SDLK_UP);
        if (first != "ResumeButton")
            Tap(SDLK_UP);
        EXPECT_EQ(focus.focused()->gameObject().name, "ResumeButton") << p.name;
        pad.Button(SDL_CONTROLLER_BUTTON_A, true);
        Seconds(2.0 / 60);
        pad.Button(SDL_CONTROLLER_BUTTON_A, false);
        Seconds(2.0 / 60);
        EXPECT_FALSE(ui.pauseUI->activeSelf()) << p.name;
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << p.name;
        Seconds(0.5);
    }
}

TEST_F(KeysAndPadRide, APadUnpluggedMidTurnLetsTheRiderStraightenAndAFingerStillTakesOver)
{
    auto pad = std::make_unique<testing_display::VirtualPad>();
    std::string error;
    ASSERT_TRUE(pad->Plug(error)) << error;
    Restart();
    const float heading = Heading();
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    Seconds(0.5);
    ASSERT_GT(engine::Mathf::DeltaAngle(heading, Heading()), 20.0f);
    pad.reset();
    Seconds(0.5);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(heading, Heading()), 0.0f, 0.5f);
    EXPECT_FALSE(engine.input().pointerHeld());
    EXPECT_TRUE(player->canRun);

    // Keys steering, then a finger: the finger wins and steers from where it went down.
    Key(SDLK_RIGHT, true);
    Seconds(0.5);
    const float turned = engine::Mathf::DeltaAngle(heading, Heading());
    EXPECT_GT(turned, 20.0f);
    engine.input().QueueEvent({engine::PointerEvent::Type::Down, {90, 240}});
    Seconds(0.3);
    EXPECT_EQ(engine.input().pointerSource(), engine::PointerEvent::Source::Touch);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(heading, Heading()), turned, 0.5f) << "a still finger keeps the heading";
    engine.input().QueueEvent({engine::PointerEvent::Type::Up, {90, 240}});
    Key(SDLK_RIGHT, false);
    Seconds(0.3);
    EXPECT_FALSE(engine.input().pointerHeld());
}

} // namespace
