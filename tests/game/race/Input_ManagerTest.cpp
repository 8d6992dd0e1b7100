/*
 * Checks how pointer events become touch state. Events are queued, the next engine frame turns
 * them into action phases, and TouchInputBindings passes those to Input_Manager, which sets its
 * fields and fires touchStart and touchEnd. The fixture counts both events, and one test calls the
 * manager's handlers directly with contexts it makes itself.
 */
#include "game/race/Input_Manager.h"
#include "game/race/TouchInputBindings.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

namespace {

using engine::PointerEvent;

class TouchInput : public testing::Test {
protected:
    void SetUp() override
    {
        engine::GameObject& object = engine.CreateGameObject("Input");
        engine.BeginBatch();
        manager = &object.AddComponent<Input_Manager>();
        bindings = &object.AddComponent<TouchInputBindings>();
        // At 0.05 s a frame, this hold time takes five frames to pass.
        bindings->holdTime = 0.25f;
        engine.EndBatch();
        manager->touchStart.AddListener([this] { ++starts; });
        manager->touchEnd.AddListener([this] { ++ends; });
    }
    // This just queues the event; nothing changes until a frame is run.
    void Pointer(PointerEvent::Type type, float x, float y) { engine.input().QueueEvent({type, {x, y}}); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine.Frame(0.05);
    }

    engine::Engine engine;
    Input_Manager* manager = nullptr;
    TouchInputBindings* bindings = nullptr;
    int starts = 0;
    int ends = 0;
};

// No frame has run yet, so the instance must be set by the time SetUp ends.
TEST_F(TouchInput, RegistersItselfWhenCreated)
{
    EXPECT_EQ(Input_Manager::instance.get(), manager);
}

TEST_F(TouchInput, PressHoldMoveAndLiftFollowTheActionPhases)
{
    Pointer(PointerEvent::Type::Down, 100, 200);
    Frames(1);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(manager->isTouched);
    EXPECT_FALSE(manager->isHold);
    EXPECT_EQ(manager->touchPos, engine::Vector2(100, 200));

    // Six frames add 0.30 s, which is more than the 0.25 s needed.
    Frames(6); // past the hold time
    EXPECT_TRUE(manager->isHold);

    Pointer(PointerEvent::Type::Move, 160, 180);
    Frames(1);
    EXPECT_EQ(manager->touchPos, engine::Vector2(160, 180));
    // The delta is the new position minus the old: 160 - 100 = 60 and 180 - 200 = -20.
    EXPECT_EQ(manager->touchDeltaPos, engine::Vector2(60, -20));

    Pointer(PointerEvent::Type::Up, 160, 180);
    Frames(1);
    EXPECT_FALSE(manager->isTouched);
    EXPECT_FALSE(manager->isHold);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(manager->touchPos, engine::Vector2(160, 180)) << "the position stays after the lift";
}

TEST_F(TouchInput, AQuickTapNeverHolds)
{
    bool everHeld = false;
    Pointer(PointerEvent::Type::Down, 10, 10);
    // Three frames make 0.15 s, short of the hold time. The flag is checked after each one so that
    // a brief hold is not missed.
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        everHeld |= manager->isHold;
    }
    EXPECT_TRUE(manager->isTouched);
    Pointer(PointerEvent::Type::Up, 10, 10);
    // Waiting 0.5 s after the lift shows that no hold arrives late.
    Frames(10);
    everHeld |= manager->isHold;
    EXPECT_FALSE(everHeld);
    EXPECT_FALSE(manager->isTouched);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(TouchInput, ACancelWithoutPerformClearsAndStillEndsTheTouch)
{
    engine::InputContext canceled;
    canceled.phase = engine::InputActionPhase::Canceled;
    // No touch came before this, yet the cancel must still fire touchEnd.
    manager->OnTouchInnitiated(canceled);
    EXPECT_FALSE(manager->isTouched);
    EXPECT_EQ(ends, 1);

    engine::InputContext started;
    started.phase = engine::InputActionPhase::Started;
    manager->OnHoldInnitiated(started);
    EXPECT_FALSE(manager->isHold) << "started changes nothing for the hold";
}

TEST_F(TouchInput, DisabledBindingsStopFeedingTheManager)
{
    bindings->enabled = false;
    Pointer(PointerEvent::Type::Down, 100, 200);
    Frames(1);
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(manager->isTouched);
    // The action itself still performs, so it is the link to the manager that is cut and not the
    // input.
    EXPECT_EQ(engine.input().FindAction("Touch")->phase(), engine::InputActionPhase::Performed);
}

} // namespace
