// Routines: C++20 coroutines owned by a behaviour and resumed by the frame loop.
#include "../core/LifecycleProbe.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/timing/Routine.h"
#include "engine/timing/RoutineScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using coretest::CallLog;
using coretest::LifecycleProbe;
using engine::Engine;
using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::Wait;
using testing::ElementsAre;

// 1/16 s frames keep every sum of frame times exact.
constexpr double kDt = 0.0625;

// The member order matters: log is declared before engine, so it is destroyed after it, and the
// routines that hold a reference to it never outlive it. host comes last because its object is
// created in an engine that must already exist.
class Routines : public testing::Test {
protected:
    // Returns the whole log so far, not just what this frame added. A test that wants one frame's
    // entries has to clear the log first, and one that doesn't sees the list grow from frame to
    // frame.
    CallLog& RunFrame()
    {
        engine.Frame(kDt);
        return log;
    }
    void RunFrames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine.Frame(kDt);
    }

    CallLog log;
    Engine engine;
    LifecycleProbe& host = GameObject::Create("host").AddComponent<LifecycleProbe>();
};

// With 1/16 s frames the two waits take one frame and two frames. "a" is logged in the start call,
// "b" in frame 1 and "c" in frame 3.
Routine Steps(CallLog& log)
{
    log.push_back("a");
    co_await NextFrame();
    log.push_back("b");
    co_await Wait(0.125f);
    log.push_back("c");
}

Routine NoWait(CallLog& log)
{
    log.push_back("instant");
    co_return;
}

TEST_F(Routines, RunsToItsFirstWaitInsideTheStartCall)
{
    RoutineHandle h = host.StartCoroutine(Steps(log));
    EXPECT_THAT(log, ElementsAre("a"));
    EXPECT_TRUE(engine.routines().IsRunning(h));
    EXPECT_THAT(RunFrame(), ElementsAre("a", "b"));
    // Only 0.0625 s of the 0.125 s wait has passed, so the log is unchanged.
    EXPECT_THAT(RunFrame(), ElementsAre("a", "b"));
    EXPECT_THAT(RunFrame(), ElementsAre("a", "b", "c")); // 0.125 s after the frame that started the wait
    EXPECT_FALSE(engine.routines().IsRunning(h));
    EXPECT_EQ(engine.routines().runningCount(), 0);

    // One that never waits is over when the start call returns.
    log.clear();
    RoutineHandle done = host.StartCoroutine(NoWait(log));
    EXPECT_THAT(log, ElementsAre("instant"));
    EXPECT_FALSE(engine.routines().IsRunning(done));
}

// Has no end of its own, so it runs until something stops it. It waits before counting, so count
// equals the number of frames run since the start call.
Routine CountFrames(int& count)
{
    for (;;) {
        co_await NextFrame();
        ++count;
    }
}

// Takes the handle by reference because the caller can assign it only once StartCoroutine has
// returned; a copy would hold the value from before the start. The first wait puts the stop after
// that assignment. Stopping does not cut the body short at the call: it runs on to its next
// co_await and is not resumed from there.
Routine StopsItself(LifecycleProbe& owner, RoutineHandle& self, CallLog& log)
{
    co_await NextFrame();
    log.push_back("stopping");
    owner.StopCoroutine(self);
    co_await NextFrame();
    log.push_back("after stop"); // never
}

TEST_F(Routines, StopByHandle)
{
    int a = 0, b = 0;
    RoutineHandle ha = host.StartCoroutine(CountFrames(a));
    RoutineHandle hb = host.StartCoroutine(CountFrames(b));
    EXPECT_NE(ha, hb);
    RunFrames(2);
    host.StopCoroutine(ha);
    host.StopCoroutine(ha); // a second stop does nothing
    // Only b still counts: 2 + 3 = 5 here, and 5 + 4 = 9 after the four frames of the
    // self-stopping routine.
    RunFrames(3);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    EXPECT_FALSE(engine.routines().IsRunning(ha));
    EXPECT_TRUE(engine.routines().IsRunning(hb));

    RoutineHandle self;
    self = host.StartCoroutine(StopsItself(host, self, log));
    RunFrames(4);
    EXPECT_THAT(log, ElementsAre("stopping"));

    EXPECT_EQ(b, 9);
    host.StopAllCoroutines();
    RunFrames(2);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(engine.routines().runningCount(), 0);
}

Routine Grandchild(CallLog& log)
{
    log.push_back("g1");
    co_await NextFrame();
    log.push_back("g2");
}

// Mixes both kinds of wait: a nested routine, whose own wait holds this one up, and then a timed
// wait that starts in the same frame in which Grandchild ends.
Routine Child(CallLog& log)
{
    log.push_back("c1");
    co_await NextFrame();
    log.push_back("c2");
    co_await Grandchild(log);
    co_await Wait(0.125f);
    log.push_back("c3");
}

// Awaits a routine that spans several frames and then one that never suspends, so the log shows
// both how deep a resume reaches and that "p2", "instant" and "p3" fall in one frame.
Routine Parent(CallLog& log)
{
    log.push_back("p1");
    co_await Child(log);
    log.push_back("p2");
    co_await NoWait(log); // a child with nothing to wait for does not cost a frame
    log.push_back("p3");
}

TEST_F(Routines, AwaitingAnotherRoutineRunsItToItsEnd)
{
    RoutineHandle h = host.StartCoroutine(Parent(log));
    // Entry 0 is a copy of what the start call logged, so the index of each later entry is its
    // frame number.
    std::vector<CallLog> frames{log};
    for (int i = 0; i < 5; ++i) {
        log.clear();
        frames.push_back(RunFrame());
    }
    EXPECT_THAT(frames[0], ElementsAre("p1", "c1"));
    EXPECT_THAT(frames[1], ElementsAre("c2", "g1"));
    // Grandchild ends in frame 2 and Child starts its 0.125 s wait there. Two frames of 0.0625 s
    // follow, so frame 3 is empty and frame 4 logs everything that is left.
    EXPECT_THAT(frames[2], ElementsAre("g2"));
    EXPECT_THAT(frames[3], ElementsAre());
    EXPECT_THAT(frames[4], ElementsAre("c3", "p2", "instant", "p3"));
    EXPECT_FALSE(engine.routines().IsRunning(h));
}

// After one frame the parent is suspended two levels deep, with Child awaiting Grandchild. The six
// frames that follow are more than the chain needs to finish, so an empty log means that no level
// was resumed.
TEST_F(Routines, StoppingTheParentStopsTheRoutineItAwaits)
{
    RoutineHandle h = host.StartCoroutine(Parent(log));
    RunFrame();
    host.StopCoroutine(h);
    log.clear();
    RunFrames(6);
    EXPECT_THAT(log, ElementsAre());
}

// The conditions read the caller's flag by reference each time they are evaluated, so a change
// made between frames or during Update is seen. WaitUntil ends when its condition is true,
// WaitWhile when it is false.
Routine UntilFlag(bool& flag, CallLog& log)
{
    co_await engine::WaitUntil([&] { return flag; });
    log.push_back("until at frame " + std::to_string(engine::Time::frameCount()));
    co_await engine::WaitWhile([&] { return flag; });
    log.push_back("while at frame " + std::to_string(engine::Time::frameCount()));
}

TEST_F(Routines, WaitUntilResumesInTheFrameTheConditionHolds)
{
    bool flag = false;
    host.onUpdate = [&](LifecycleProbe&) {
        int f = engine::Time::frameCount();
        if (f == 3)
            flag = true; // set in Update: routines run after Update, so the same frame sees it
        if (f == 6)
            flag = false;
    };
    host.StartCoroutine(UntilFlag(flag, log));
    RunFrames(8);
    EXPECT_THAT(log, ElementsAre("until at frame 3", "while at frame 6"));
}

// Marks the moment of the physics step in the log, so that the order of FixedUpdate, the step and
// the resumed routines can be checked.
class StepLogger : public engine::EngineSystem {
public:
    explicit StepLogger(CallLog& log) : log(log) {}
    void FixedStep(float) override { log.push_back("physics"); }

private:
    CallLog& log;
};

Routine AfterEachStep(CallLog& log, int times)
{
    for (int i = 0; i < times; ++i) {
        co_await engine::WaitFixedStep();
        log.push_back("after step");
    }
}

// Each frame of 0.0625 s holds two steps of 0.03125 s. The routine asks for three steps, so it
// uses both steps of one frame and the first of the next, and the last step has no "after step"
// behind it.
TEST_F(Routines, WaitFixedStepResumesRightAfterAPhysicsStep)
{
    engine.AddSystem<StepLogger>(log);
    engine.SetFixedDeltaTime(0.03125f); // two steps a frame
    // From here on the probe writes its own callbacks into the same log. The first frame's entries
    // are dropped, so the lists begin with frame 2.
    host.log = &log;
    RunFrame();
    log.clear();
    // Started in Update, after both steps of frame 2 have run, so the routine gets nothing from
    // that frame.
    host.onUpdate = [&](LifecycleProbe& self) {
        if (engine::Time::frameCount() == 2)
            self.StartCoroutine(AfterEachStep(log, 3));
    };
    RunFrame();
    EXPECT_THAT(log, ElementsAre("host:FixedUpdate", "physics", "host:FixedUpdate", "physics", "host:Update",
                                 "host:LateUpdate"));
    log.clear();
    // Frozen: no step, so it waits.
    engine.SetTimeScale(0.0f);
    RunFrames(3);
    EXPECT_THAT(log, ElementsAre("host:Update", "host:LateUpdate", "host:Update", "host:LateUpdate", "host:Update",
                                 "host:LateUpdate"));
    log.clear();
    engine.SetTimeScale(1.0f);
    EXPECT_THAT(RunFrame(), ElementsAre("host:FixedUpdate", "physics", "after step", "host:FixedUpdate", "physics",
                                        "after step", "host:Update", "host:LateUpdate"));
    log.clear();
    EXPECT_THAT(RunFrame(), ElementsAre("host:FixedUpdate", "physics", "after step", "host:FixedUpdate", "physics",
                                        "host:Update", "host:LateUpdate"));
}

TEST_F(Routines, DestroyingTheOwnerStopsItsRoutines)
{
    int count = 0;
    RoutineHandle h = host.StartCoroutine(CountFrames(count));
    RunFrames(2);
    engine::Destroy(&host.gameObject());
    RunFrame(); // still counts: destruction comes at the end of the frame
    RunFrames(3);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(engine.routines().IsRunning(h));
    EXPECT_EQ(engine.routines().runningCount(), 0);
}

// Routines that end by themselves, by handle and all at once, mixed: stopping all of one owner's still
// finds every one it has left, and no other owner's.
TEST_F(Routines, StopAllFindsWhatIsLeftAfterRoutinesCameAndWent)
{
    auto& other = GameObject::Create("other").AddComponent<LifecycleProbe>();
    int mine = 0, theirs = 0, first = 0;
    host.StartCoroutine(NoWait(log));
    host.StartCoroutine(Steps(log));
    other.StartCoroutine(CountFrames(theirs));
    RunFrames(4);
    ASSERT_THAT(log, ElementsAre("instant", "a", "b", "c"));
    RoutineHandle h = host.StartCoroutine(CountFrames(first));
    host.StartCoroutine(CountFrames(mine));
    RunFrames(2);
    host.StopCoroutine(h);
    RunFrame();
    host.StopAllCoroutines();
    RunFrames(3);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(mine, 3);
    EXPECT_EQ(theirs, 10);
    EXPECT_EQ(engine.routines().runningCount(), 1);
    host.StopAllCoroutines(); // nothing left: nothing happens
    engine::Destroy(&other.gameObject());
    RunFrames(2);
    EXPECT_EQ(theirs, 11);
    EXPECT_EQ(engine.routines().runningCount(), 0);
}

// Waits a frame before throwing, so the exception leaves a resume made by the frame loop and not
// the StartCoroutine call.
Routine Throws()
{
    co_await NextFrame();
    throw std::runtime_error("boom");
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine)
{
    engine::LogCapture capture;
    int count = 0;
    RoutineHandle bad = host.StartCoroutine(Throws());
    host.StartCoroutine(CountFrames(count));
    RunFrames(3);
    EXPECT_TRUE(capture.Contains("boom"));
    EXPECT_FALSE(engine.routines().IsRunning(bad));
    // This counter was started after the throwing routine and still counted in all three frames,
    // including the one with the exception.
    EXPECT_EQ(count, 3);
}

} // namespace
