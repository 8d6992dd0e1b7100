// Timers at ordinary frame rates: each ends on the first frame whose clock reaches its target, even
// when the frame steps add up to the target only within rounding.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/timing/Routine.h"
#include "engine/timing/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Routine;
using engine::Time;
using engine::Tween;

constexpr int kNever = -1;

struct Host : engine::Behaviour {};

struct Fired {
    int frame = kNever;
    void operator()()
    {
        if (frame == kNever)
            frame = Time::frameCount();
    }
};

Routine WaitScaled(Fired& f, float seconds)
{
    co_await engine::Wait(seconds);
    f();
}

Routine WaitReal(Fired& f, float seconds)
{
    co_await engine::WaitRealtime(seconds);
    f();
}

struct RateCase {
    const char* name;
    double dt;
    int frame; // the frame on which a 0.05 s timer started at frame 0 ends
};

class FrameRates : public testing::TestWithParam<RateCase> {};

TEST_P(FrameRates, EveryTimerEndsOnTheFirstFrameAtItsTarget)
{
    const RateCase& c = GetParam();
    Engine engine;
    Host& host = GameObject::Create("host").AddComponent<Host>();
    GameObject& doomed = GameObject::Create("doomed");
    auto doomedToken = doomed.lifeToken();

    Fired routine, realtime, invoke, delayed, delayedReal, tween, tweenDelay;
    host.StartCoroutine(WaitScaled(routine, 0.05f));
    host.StartCoroutine(WaitReal(realtime, 0.05f));
    host.Invoke("later", 0.05f, [&] { invoke(); });
    Tween::DelayedCall(0.05f, [&] { delayed(); });
    Tween::DelayedCall(0.05f, [&] { delayedReal(); }).SetIgnoreTimeScale();
    Tween::Value(0.0f, 1.0f, 0.05f).SetOnComplete([&] { tween(); });
    // A delay and a duration that together make 0.05 s.
    Tween::Value(0.0f, 1.0f, 0.03f).SetDelay(0.02f).SetOnComplete([&] { tweenDelay(); });
    engine::Destroy(&doomed, 0.05f);

    int destroyedAt = kNever;
    for (int i = 0; i < 20; ++i) {
        engine.Frame(c.dt);
        if (destroyedAt == kNever && !doomedToken->alive)
            destroyedAt = engine.frameCount();
    }
    EXPECT_EQ(routine.frame, c.frame) << "scaled wait";
    EXPECT_EQ(realtime.frame, c.frame) << "real-time wait";
    EXPECT_EQ(invoke.frame, c.frame) << "named delayed call";
    EXPECT_EQ(delayed.frame, c.frame) << "delayed call";
    EXPECT_EQ(delayedReal.frame, c.frame) << "unscaled delayed call";
    EXPECT_EQ(tween.frame, c.frame) << "tween duration";
    EXPECT_EQ(tweenDelay.frame, c.frame) << "tween delay and duration";
    EXPECT_EQ(destroyedAt, c.frame) << "delayed destruction";
}

INSTANTIATE_TEST_SUITE_P(Timing, FrameRates,
                         testing::Values(RateCase{"Fps30", 1.0 / 30.0, 2}, RateCase{"Fps50", 1.0 / 50.0, 3},
                                         RateCase{"Fps60", 1.0 / 60.0, 3}, RateCase{"Fps100", 1.0 / 100.0, 5},
                                         RateCase{"Fps120", 1.0 / 120.0, 6}, RateCase{"Fps144", 1.0 / 144.0, 8}),
                         [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

// Timers started by a behaviour in the middle of a frame: the time of that frame went by before they
// existed, so each counts from the next frame on and all of them end together.
struct Starter : engine::Behaviour {
    Fired routine, invoke, delayed, tween;
    int startFrame = kNever;
    void Update() override
    {
        if (startFrame != kNever)
            return;
        startFrame = Time::frameCount();
        StartCoroutine(WaitScaled(routine, 0.05f));
        Invoke("later", 0.05f, [this] { invoke(); });
        Tween::DelayedCall(0.05f, [this] { delayed(); });
        Tween::Value(0.0f, 1.0f, 0.05f).SetOnComplete([this] { tween(); });
    }
};

TEST_P(FrameRates, TimersStartedWithinAFrameCountFromTheNext)
{
    const RateCase& c = GetParam();
    Engine engine;
    engine.Frame(c.dt);
    Starter& starter = GameObject::Create("starter").AddComponent<Starter>();
    engine.RunFrames(20, c.dt);
    ASSERT_NE(starter.startFrame, kNever);
    const int expected = starter.startFrame + c.frame;
    EXPECT_EQ(starter.routine.frame, expected) << "scaled wait";
    EXPECT_EQ(starter.invoke.frame, expected) << "named delayed call";
    EXPECT_EQ(starter.delayed.frame, expected) << "delayed call";
    EXPECT_EQ(starter.tween.frame, expected) << "tween";
}

// A wait that repeats, as a ticking counter does, keeps pace with the clock instead of losing a frame
// each time round.
Routine Ticker(int& ticks)
{
    for (;;) {
        co_await engine::Wait(0.05f);
        ++ticks;
    }
}

TEST(FrameRates, RepeatedWaitsKeepPaceWithTheClock)
{
    for (double dt : {1.0 / 60.0, 1.0 / 100.0, 1.0 / 120.0}) {
        Engine engine;
        Host& host = GameObject::Create("host").AddComponent<Host>();
        int ticks = 0;
        host.StartCoroutine(Ticker(ticks));
        const int frames = static_cast<int>(std::lround(2.0 / dt));
        engine.RunFrames(frames, dt);
        EXPECT_EQ(ticks, 40) << "dt " << dt;
    }
}

// The slack absorbs rounding only: at 1,000 fps a timer still waits for its last millisecond, and
// slowed time stretches a wait by the whole factor.
TEST(FrameRates, NoTimerEndsAFrameEarly)
{
    Engine engine;
    Host& host = GameObject::Create("host").AddComponent<Host>();
    Fired fast, slowed;
    host.StartCoroutine(WaitScaled(fast, 0.05f));
    engine.RunFrames(49, 0.001);
    EXPECT_EQ(fast.frame, kNever);
    engine.Frame(0.001);
    EXPECT_EQ(fast.frame, 50);

    engine.SetTimeScale(0.05f);
    const int start = engine.frameCount();
    host.StartCoroutine(WaitScaled(slowed, 0.05f));
    engine.RunFrames(59, 1.0 / 60.0);
    EXPECT_EQ(slowed.frame, kNever);
    engine.Frame(1.0 / 60.0);
    EXPECT_EQ(slowed.frame, start + 60);
}

} // namespace
