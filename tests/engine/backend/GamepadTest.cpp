// Game pads through the window backend, driven by SDL's virtual joystick: buttons arrive as keys, the
// left stick as two axes, and a pad unplugged while held lets go of everything it held.
#include "engine/backend/SdlBackend.h"
#include "engine/backend/TestDisplay.h"
#include "engine/backend/VirtualPad.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using engine::InputDevice;

class Gamepad : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on an open
    // backend.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(testing_display::EnsureDisplay(error)) << error;
        engine::BackendOptions options;
        options.width = 120;
        options.height = 200;
        options.hidden = true;
        options.vsync = false;
        ASSERT_TRUE(backend.Open(engine, options, error)) << error;
    }
    // A frame of events: what the pad did reaches the input system, and the frame applies it.
    void Frame()
    {
        // Events are pumped before the engine's frame, so a press made before this call is already
        // visible through GetKeyDown when it returns. The step is a fixed sixtieth of a second,
        // whatever the real time.
        SDL_Delay(1);
        backend.PumpEvents();
        engine.Frame(1.0 / 60.0);
    }
    engine::InputSystem& in() { return engine.input(); }

    // Declared before the backend, so it is destroyed after it; the backend was opened on this
    // engine.
    engine::Engine engine;
    engine::SdlBackend backend;
};

TEST_F(Gamepad, ButtonsAreKeysTheStickIsTwoAxesAndThePadCountsAsUsed)
{
    // A local of the test body, so it unplugs itself while the fixture's backend is still open.
    testing_display::VirtualPad pad;
    std::string error;
    ASSERT_TRUE(pad.Plug(error)) << error;
    // The capture starts after Plug and still sees the connection message, because the backend
    // notices the pad when Frame pumps events.
    engine::LogCapture log;
    Frame();
    EXPECT_TRUE(log.Contains("game pad connected: Virtual Controller"));

    struct Case {
        SDL_GameControllerButton button;
        const char* key;
    };
    for (Case c : {Case{SDL_CONTROLLER_BUTTON_A, "Pad South"}, Case{SDL_CONTROLLER_BUTTON_START, "Pad Start"},
                   Case{SDL_CONTROLLER_BUTTON_B, "Pad East"}, Case{SDL_CONTROLLER_BUTTON_DPAD_UP, "Pad Up"},
                   Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Pad Left"}, Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Pad Right"},
                   Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Pad Down"}}) {
        // Each button is checked over two frames: the press gives GetKeyDown in the first, the
        // release gives GetKeyUp in the second with GetKey already false.
        pad.Button(c.button, true);
        Frame();
        EXPECT_TRUE(in().GetKeyDown(c.key)) << c.key;
        EXPECT_EQ(in().lastDevice(), InputDevice::Gamepad) << c.key;
        pad.Button(c.button, false);
        Frame();
        EXPECT_TRUE(in().GetKeyUp(c.key)) << c.key;
        EXPECT_FALSE(in().GetKey(c.key)) << c.key;
    }

    // A key on the keyboard is the keyboard's; a push on the stick is the pad's again.
    in().SetKey("Space", true);
    Frame();
    EXPECT_EQ(in().lastDevice(), InputDevice::Keyboard);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.8f);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -0.25f);
    Frame();
    // The tolerance covers rounding to 16-bit steps: 0.8 is sent as 26214 of 32767, and -0.25 as
    // -8192.
    EXPECT_NEAR(in().GetAxis("Pad LeftX"), 0.8f, 1e-3f);
    EXPECT_NEAR(in().GetAxis("Pad LeftY"), -0.25f, 1e-3f);
    EXPECT_EQ(in().lastDevice(), InputDevice::Gamepad);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    Frame();
    // A full push left is sent as -32768, one step further than the positive side reaches, and
    // must still read as -1.
    EXPECT_NEAR(in().GetAxis("Pad LeftX"), -1.0f, 1e-3f);
    // A little drift of a resting stick does not count as using the pad.
    in().SetKey("Space", false);
    // A fresh key press hands the last device back to the keyboard, so the check after the drift
    // can tell whether the stick took it.
    in().SetKey("Left", true);
    Frame();
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f);
    Frame();
    // The small value is still reported on the axis; it just does not change the last device.
    EXPECT_NEAR(in().GetAxis("Pad LeftX"), 0.1f, 1e-3f);
    EXPECT_EQ(in().lastDevice(), InputDevice::Keyboard);
}

TEST_F(Gamepad, APadUnpluggedWhileHeldLetsGoAndAnotherPluggedInWorksAtOnce)
{
    testing_display::VirtualPad pad;
    std::string error;
    ASSERT_TRUE(pad.Plug(error)) << error;
    Frame();
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    Frame();
    // Asserted first, since the checks after unplugging would mean nothing if the button and stick
    // had never registered.
    ASSERT_TRUE(in().GetKey("Pad South"));
    ASSERT_NEAR(in().GetAxis("Pad LeftX"), 1.0f, 1e-3f);

    engine::LogCapture log;
    pad.Unplug();
    Frame();
    Frame();
    EXPECT_TRUE(log.Contains("game pad disconnected"));
    EXPECT_FALSE(in().GetKey("Pad South")) << "its button let go";
    // Compared exactly: no rounded stick value is involved, the axis has to be put back to zero.
    EXPECT_EQ(in().GetAxis("Pad LeftX"), 0.0f) << "its stick at rest";

    testing_display::VirtualPad second;
    ASSERT_TRUE(second.Plug(error)) << error;
    Frame();
    // One frame after plugging in is enough for the second pad's buttons to count.
    second.Button(SDL_CONTROLLER_BUTTON_START, true);
    Frame();
    EXPECT_TRUE(in().GetKeyDown("Pad Start"));
}

TEST_F(Gamepad, TwoPadsHoldingOneButtonLetGoOnlyWhenBothHave)
{
    testing_display::VirtualPad a, b;
    std::string error;
    ASSERT_TRUE(a.Plug(error)) << error;
    ASSERT_TRUE(b.Plug(error)) << error;
    Frame();
    // Both pads drive the one key "Pad South". It has to stay down after the first release, so a
    // release from one pad must not clear what the other still holds.
    a.Button(SDL_CONTROLLER_BUTTON_A, true);
    b.Button(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    EXPECT_TRUE(in().GetKey("Pad South"));
    a.Button(SDL_CONTROLLER_BUTTON_A, false);
    Frame();
    EXPECT_TRUE(in().GetKey("Pad South"));
    b.Button(SDL_CONTROLLER_BUTTON_A, false);
    Frame();
    EXPECT_FALSE(in().GetKey("Pad South"));
}

} // namespace
