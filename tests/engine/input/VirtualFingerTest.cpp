#include "engine/input/VirtualFinger.h"

#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

using engine::InputSystem;
using engine::PointerEvent;
using engine::Vector2;
using engine::VirtualFinger;

namespace {

constexpr double kDt = 1.0 / 60.0;
const Vector2 kScreen{600, 1000};

// A finger on a 600×1000 screen: it goes down at (300, 750), full steering is 180 px, it slides at most
// 1200 px a second (20 a frame).
class VirtualFingerTest : public ::testing::Test {
protected:
    VirtualFingerTest()
    {
        finger.reach = 0.3f;
        finger.speed = 2.0f;
    }
    // One frame: the finger looks at the pointer as the last frame left it, queues, the frame applies.
    void Frame(float steer, bool held)
    {
        finger.Update(input, steer, held, kScreen, static_cast<float>(kDt));
        time += kDt;
        input.ProcessFrame(time);
    }
    float X() const { return input.pointerPosition().x - 300.0f; }

    InputSystem input;
    VirtualFinger finger;
    double time = 0.0;
};

TEST_F(VirtualFingerTest, SteeringPressesSlidesToItsReachAtItsSpeedAndBackBeforeLifting)
{
    Frame(0.0f, false);
    EXPECT_FALSE(input.pointerHeld()) << "nothing asked, nothing pressed";
    Frame(1.0f, false);
    EXPECT_TRUE(input.pointerPressedThisFrame());
    EXPECT_EQ(input.pointerSource(), PointerEvent::Source::Virtual);
    EXPECT_FALSE(input.pointerHolding());
    EXPECT_FLOAT_EQ(input.pointerPosition().y, 750.0f);
    EXPECT_NEAR(X(), 0.0f, 1e-3f) << "down where it stands; it slides from the next frame";
    Frame(1.0f, false);
    EXPECT_NEAR(X(), 20.0f, 1e-3f);
    for (int i = 0; i < 20; ++i)
        Frame(1.0f, false);
    EXPECT_NEAR(X(), 180.0f, 1e-3f) << "no further than its reach";
    // Half the stick: halfway.
    for (int i = 0; i < 20; ++i)
        Frame(0.5f, false);
    EXPECT_NEAR(X(), 90.0f, 1e-3f);
    // Let go: it slides back where it went down, then lifts.
    Frame(0.0f, false);
    EXPECT_NEAR(X(), 70.0f, 1e-3f);
    EXPECT_TRUE(input.pointerHeld());
    for (int i = 0; i < 3; ++i)
        Frame(0.0f, false);
    EXPECT_NEAR(X(), 10.0f, 1e-3f);
    EXPECT_TRUE(input.pointerHeld());
    Frame(0.0f, false);
    EXPECT_TRUE(input.pointerReleasedThisFrame()) << "lifted as it arrives";
    EXPECT_NEAR(X(), 0.0f, 1e-3f);
    EXPECT_FALSE(finger.down());
    // Left goes the other way.
    for (int i = 0; i < 30; ++i)
        Frame(-1.0f, false);
    EXPECT_NEAR(X(), -180.0f, 1e-3f);
}

TEST_F(VirtualFingerTest, HoldingPressesInPlaceAndSteeringWhileHeldKeepsTheHold)
{
    Frame(0.0f, true);
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_TRUE(input.pointerHolding());
    EXPECT_NEAR(X(), 0.0f, 1e-3f);
    Frame(1.0f, true);
    EXPECT_TRUE(input.pointerHolding());
    EXPECT_NEAR(X(), 20.0f, 1e-3f) << "already down: it slides at once";
    Frame(1.0f, false);
    EXPECT_FALSE(input.pointerHolding()) << "the hold key up, the steering goes on";
    EXPECT_TRUE(input.pointerHeld());
    for (int i = 0; i < 3; ++i)
        Frame(0.0f, false);
    Frame(0.0f, false);
    EXPECT_FALSE(input.pointerHeld());
    // A hold alone lifts as soon as it ends.
    Frame(0.0f, true);
    Frame(0.0f, false);
    EXPECT_TRUE(input.pointerReleasedThisFrame());
}

TEST_F(VirtualFingerTest, ARealFingerTakesOverUntilTheKeysChangeAndLiftLetsGoAtOnce)
{
    for (int i = 0; i < 5; ++i)
        Frame(1.0f, false);
    input.QueueEvent({PointerEvent::Type::Down, {50, 50}});
    Frame(1.0f, false);
    EXPECT_EQ(input.pointerSource(), PointerEvent::Source::Touch);
    for (int i = 0; i < 10; ++i)
        Frame(1.0f, false);
    EXPECT_EQ(input.pointerSource(), PointerEvent::Source::Touch) << "the keys held as they were take nothing back";
    EXPECT_EQ(input.pointerPosition(), (Vector2{50, 50}));
    // The player steers the other way: the keys' finger presses afresh where it goes down.
    Frame(-1.0f, false);
    EXPECT_EQ(input.pointerSource(), PointerEvent::Source::Virtual);
    EXPECT_NEAR(X(), 0.0f, 1e-3f);
    Frame(-1.0f, false);
    EXPECT_NEAR(X(), -20.0f, 1e-3f);
    finger.Lift(input);
    time += kDt;
    input.ProcessFrame(time);
    EXPECT_TRUE(input.pointerReleasedThisFrame());
    EXPECT_FALSE(finger.down());
    Frame(0.0f, false);
    EXPECT_FALSE(input.pointerHeld());
}

} // namespace
