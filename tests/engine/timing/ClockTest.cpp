// Which clock each kind of timer counts: scaled waits and calls slow down and freeze with the time scale,
// real-time waits, unscaled tweens and unscaled delayed calls do not.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/timing/Routine.h"
#include "engine/timing/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Routine;
using engine::Time;
using engine::Tween;

// One sixteenth is exact in binary, so eight steps add up to exactly 0.5 and the expected frame
// numbers need no tolerance.
constexpr double kDt = 0.0625;
// No frame has this number, so it marks a timer that has not fired.
constexpr int kNever = -1;

// Adds nothing; it is a concrete behaviour on which coroutines and named calls can be started.
struct Host : engine::Behaviour {};

// Notes the frame in which it fires.
struct Fired {
    int frame = kNever;
    void operator()() { frame = Time::frameCount(); }
};

// The coroutine keeps only a reference, so the Fired object must outlive the frames in which it
// may resume.
Routine WaitScaled(Fired& f)
{
    co_await engine::Wait(0.5f);
    f();
}

Routine WaitReal(Fired& f)
{
    co_await engine::WaitRealtime(0.5f);
    f();
}

struct ClockCase {
    const char* name;
    float timeScale;
    // Found as 0.5 / (0.0625 * timeScale): at scale 0.25 a frame adds 0.015625 s, giving frame 32.
    // At scale 0 it never comes, hence kNever.
    int scaledFrame; // frame in which every 0.5 s scaled timer fires
    int realFrame;   // and every 0.5 s real-time one
};

class Clocks : public testing::TestWithParam<ClockCase> {};

TEST_P(Clocks, EachTimerCountsItsOwnClock)
{
    const ClockCase& c = GetParam();
    Engine engine;
    engine.SetTimeScale(c.timeScale);
    Host& host = GameObject::Create("host").AddComponent<Host>();

    Fired routineScaled, routineReal, invoke, tweenScaled, tweenReal, callScaled, callReal;
    host.StartCoroutine(WaitScaled(routineScaled));
    host.StartCoroutine(WaitReal(routineReal));
    // The lambda captures by reference so that the frame is noted in the local checked below, not
    // in a copy of the functor.
    host.Invoke("later", 0.5f, [&] { invoke(); });
    Tween::Value(0.0f, 1.0f, 0.5f).SetOnComplete([&] { tweenScaled(); });
    Tween::Value(0.0f, 1.0f, 0.5f).SetIgnoreTimeScale().SetOnComplete([&] { tweenReal(); });
    Tween::DelayedCall(0.5f, [&] { callScaled(); });
    Tween::DelayedCall(0.5f, [&] { callReal(); }).SetIgnoreTimeScale();

    // Must exceed the latest expected frame, 32 in slow motion, or a late timer would read as
    // never fired.
    engine.RunFrames(40, kDt); // 2.5 s of real time
    EXPECT_EQ(routineScaled.frame, c.scaledFrame) << "scaled wait";
    EXPECT_EQ(invoke.frame, c.scaledFrame) << "named delayed call";
    EXPECT_EQ(tweenScaled.frame, c.scaledFrame) << "scaled tween";
    EXPECT_EQ(callScaled.frame, c.scaledFrame) << "scaled delayed call";
    EXPECT_EQ(routineReal.frame, c.realFrame) << "real-time wait";
    EXPECT_EQ(tweenReal.frame, c.realFrame) << "unscaled tween";
    EXPECT_EQ(callReal.frame, c.realFrame) << "unscaled delayed call";
}

INSTANTIATE_TEST_SUITE_P(Timing, Clocks,
                         testing::Values(ClockCase{"NormalSpeed", 1.0f, 8, 8}, ClockCase{"HalfSpeed", 0.5f, 16, 8},
                                         ClockCase{"SlowMotion", 0.25f, 32, 8},
                                         ClockCase{"DoubleSpeed", 2.0f, 4, 8},
                                         ClockCase{"Frozen", 0.0f, kNever, 8}),
                         [](const testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

TEST(Clocks, FrozenScaledTimersGoOnWhenTimeRunsAgain)
{
    Engine engine;
    Host& host = GameObject::Create("host").AddComponent<Host>();
    engine.SetTimeScale(0.0f);
    Fired routine, call, invoke;
    // Starts outside the tween's range of 0 to 1, so reading 0 later proves that the update ran
    // while time was frozen.
    float value = -1.0f;
    host.StartCoroutine(WaitScaled(routine));
    host.Invoke("later", 0.5f, [&] { invoke(); });
    Tween::DelayedCall(0.5f, [&] { call(); });
    Tween::Value(0.0f, 1.0f, 1.0f).SetEase(engine::Ease::Linear).SetOnUpdate([&](float v) { value = v; });
    engine.RunFrames(100, kDt);
    EXPECT_EQ(routine.frame, kNever);
    EXPECT_EQ(call.frame, kNever);
    EXPECT_EQ(invoke.frame, kNever);
    EXPECT_FLOAT_EQ(value, 0.0f);

    engine.SetTimeScale(1.0f);
    engine.RunFrames(8, kDt);
    // The 100 frozen frames still raise the frame count but add no scaled time, so the full 0.5 s
    // takes 8 more frames.
    EXPECT_EQ(routine.frame, 108);
    EXPECT_EQ(call.frame, 108);
    EXPECT_EQ(invoke.frame, 108);
    // Half of the one second tween has passed, and linear easing maps that straight to 0.5.
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST(Clocks, NamedDelayedCallsRepeatAndCancel)
{
    Engine engine;
    Host& host = GameObject::Create("host").AddComponent<Host>();
    std::vector<int> repeats, once;
    // The first call comes after 0.25 s, in frame 4, then one every 0.125 s, which is two frames:
    // 6 and 8.
    host.InvokeRepeating("repeat", 0.25f, 0.125f, [&] { repeats.push_back(Time::frameCount()); });
    host.Invoke("once", 0.125f, [&] { once.push_back(Time::frameCount()); });
    // Would push -1 into the same list, so the comparison with a lone 2 also proves the
    // cancellation.
    host.Invoke("cancelled", 0.125f, [&] { once.push_back(-1); });
    EXPECT_TRUE(host.IsInvoking("repeat"));
    host.CancelInvoke("cancelled");
    EXPECT_FALSE(host.IsInvoking("cancelled"));
    engine.RunFrames(8, kDt);
    EXPECT_EQ(once, std::vector<int>{2});
    EXPECT_FALSE(host.IsInvoking("once"));
    EXPECT_EQ(repeats, (std::vector<int>{4, 6, 8}));
    host.CancelInvoke("repeat");
    engine.RunFrames(8, kDt);
    EXPECT_EQ(repeats.size(), 3u);

    // Every call of a behaviour goes with it.
    host.InvokeRepeating("a", 0.0f, 0.0625f, [&] { once.push_back(0); });
    host.Invoke("b", 0.25f, [&] { once.push_back(0); });
    // Without a name it drops both pending calls, the repeating one included, before a frame can
    // run them.
    host.CancelInvoke();
    engine.RunFrames(8, kDt);
    EXPECT_EQ(once.size(), 1u);

    host.Invoke("c", 0.25f, [&] { once.push_back(0); });
    // The call was due four frames later; destroying the object first must drop it, so the list
    // keeps its single entry.
    engine::Destroy(&host.gameObject());
    engine.RunFrames(8, kDt);
    EXPECT_EQ(once.size(), 1u);
}

} // namespace
