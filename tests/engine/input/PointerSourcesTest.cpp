// The pointer's two sources, a real finger and the finger the keys move: which one holds the press,
// how the keys' finger holds, and which device the player used last.
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::InputActionType;
using engine::InputContext;
using engine::InputDevice;
using engine::InputSystem;
using engine::PointerEvent;
using engine::Vector2;

namespace {

using Source = PointerEvent::Source;

PointerEvent Event(PointerEvent::Type type, float x, Source source, bool hold = true)
{
    return {type, {x, 500}, source, hold};
}
PointerEvent Down(float x, Source s, bool hold = true) { return Event(PointerEvent::Type::Down, x, s, hold); }
PointerEvent Move(float x, Source s, bool hold = true) { return Event(PointerEvent::Type::Move, x, s, hold); }
PointerEvent Up(float x, Source s) { return Event(PointerEvent::Type::Up, x, s, false); }

class PointerSources : public ::testing::Test {
protected:
    PointerSources()
    {
        for (auto [name, type] : {std::pair{"press", InputActionType::Press}, std::pair{"hold", InputActionType::Hold},
                                  std::pair{"at", InputActionType::Position}}) {
            auto& action = input.CreateAction(name, type);
            if (type == InputActionType::Hold)
                action.holdTime = 0.3f;
            const std::string n = name;
            auto record = [this, n](const InputContext& c) {
                static const char* phases[] = {"waiting", "started", "performed", "canceled"};
                std::string entry = n + ":" + phases[static_cast<int>(c.phase)];
                if (n == "at")
                    entry += "@" + std::to_string(static_cast<int>(c.value.x));
                log.push_back(entry);
            };
            action.started += record;
            action.performed += record;
            action.canceled += record;
        }
    }
    // The events of one frame at that time; returns the callbacks they gave.
    std::vector<std::string> Frame(double time, std::vector<PointerEvent> events)
    {
        log.clear();
        for (const auto& e : events)
            input.QueueEvent(e);
        input.ProcessFrame(time);
        return log;
    }
    using Log = std::vector<std::string>;

    InputSystem input;
    Log log;
};

TEST_F(PointerSources, TheKeysFingerHoldsOnlyWhileItsHoldFlagIsUp)
{
    EXPECT_EQ(Frame(0.0, {Down(100, Source::Virtual, false)}), (Log{"press:started", "press:performed", "at:performed@100"}));
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_FALSE(input.pointerHolding());
    EXPECT_EQ(Frame(1.0, {}), Log{}) << "no hold however long it stays down";
    // The hold key goes down: the hold starts now and is performed after its time.
    EXPECT_EQ(Frame(1.1, {Move(100, Source::Virtual, true)}), Log{"hold:started"});
    EXPECT_TRUE(input.pointerHolding());
    EXPECT_EQ(Frame(1.3, {}), Log{});
    EXPECT_EQ(Frame(1.4, {}), Log{"hold:performed"});
    // It goes up while the finger steers on: the hold ends, the press goes on.
    EXPECT_EQ(Frame(1.5, {Move(140, Source::Virtual, false)}), (Log{"hold:canceled", "at:performed@140"}));
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(Frame(1.6, {Up(140, Source::Virtual)}), Log{"press:canceled"});
    // A hold from the start holds from the start.
    EXPECT_EQ(Frame(2.0, {Down(100, Source::Virtual, true)}),
              (Log{"press:started", "press:performed", "hold:started", "at:performed@100"}));
    EXPECT_EQ(Frame(2.3, {}), Log{"hold:performed"});
}

TEST_F(PointerSources, TheLastUsedWinsAndTheOtherPressesLaterEventsAreIgnored)
{
    Frame(0.0, {Down(100, Source::Virtual, false), Move(120, Source::Virtual, false)});
    // A real finger presses: the keys' press ends where it was, the finger's starts.
    EXPECT_EQ(Frame(0.1, {Down(300, Source::Touch)}),
              (Log{"press:canceled", "press:started", "press:performed", "hold:started", "at:performed@300"}));
    EXPECT_EQ(input.pointerSource(), Source::Touch);
    EXPECT_TRUE(input.pointerPressedThisFrame());
    EXPECT_TRUE(input.pointerReleasedThisFrame());
    EXPECT_EQ(Frame(0.2, {Move(160, Source::Virtual, false), Up(160, Source::Virtual)}), Log{})
        << "the keys' finger no longer holds the pointer";
    EXPECT_TRUE(input.pointerHeld());
    // The keys press again: they take the pointer back, and the finger's lift means nothing.
    EXPECT_EQ(Frame(0.3, {Down(100, Source::Virtual, false)}),
              (Log{"press:canceled", "hold:canceled", "press:started", "press:performed", "at:performed@100"}));
    EXPECT_EQ(Frame(0.4, {Up(300, Source::Touch)}), Log{});
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerSource(), Source::Virtual);
    EXPECT_EQ(input.pointerPosition(), (Vector2{100, 500}));
}

TEST_F(PointerSources, TheKeysFingerNeverLandsOnTheInterfaceNorMovesItsHover)
{
    int asked = 0;
    input.pointerOverUi = [&asked](Vector2) {
        ++asked;
        return true;
    };
    EXPECT_EQ(Frame(0.0, {Down(100, Source::Virtual, false)}).size(), 3u);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(input.pointerDownOnUi());
    Frame(0.1, {Up(100, Source::Virtual)});
    Frame(0.2, {Move(400, Source::Virtual, false)});
    EXPECT_EQ(input.pointerPosition(), (Vector2{100, 500})) << "a lifted keys' finger does not hover";
    // A real finger over the interface still belongs to it.
    EXPECT_EQ(Frame(0.3, {Down(200, Source::Touch)}), Log{});
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(input.pointerDownOnUi());
}

TEST_F(PointerSources, TheLastDeviceUsedIsThePointerTheKeyboardOrThePad)
{
    EXPECT_EQ(input.lastDevice(), InputDevice::Keyboard);
    Frame(0.0, {Down(10, Source::Touch)});
    EXPECT_EQ(input.lastDevice(), InputDevice::Pointer);
    input.SetKey("Right", true);
    Frame(0.1, {});
    EXPECT_EQ(input.lastDevice(), InputDevice::Keyboard);
    input.SetKey("Pad South", true, InputDevice::Gamepad);
    Frame(0.2, {});
    EXPECT_EQ(input.lastDevice(), InputDevice::Gamepad);
    input.SetKey("Right", false);
    input.SetKey("Pad South", false, InputDevice::Gamepad);
    Frame(0.3, {});
    EXPECT_EQ(input.lastDevice(), InputDevice::Gamepad) << "letting go uses nothing";
    Frame(0.4, {Up(10, Source::Touch), Down(10, Source::Virtual, false)});
    EXPECT_EQ(input.lastDevice(), InputDevice::Gamepad) << "the keys' finger is not a device of its own";
    input.NoteDevice(InputDevice::Keyboard);
    Frame(0.5, {});
    EXPECT_EQ(input.lastDevice(), InputDevice::Keyboard);
}

} // namespace
