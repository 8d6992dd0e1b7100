/*
 * Suspends coroutines on a recorded wait and resumes them once it is over. An awaiter stores the
 * wait in the promise, and each Step tests it against the current engine's clocks and counters. A
 * routine awaiting another stays suspended while Step goes down the chain of children to the
 * innermost one.
 */
#include "engine/timing/Routine.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

#include <exception>
#include <string>

namespace engine {

// Logs the exception and swallows it. The coroutine then reaches its final suspend and counts as
// done, so a parent awaiting it goes on as after a normal end.
void Routine::promise_type::unhandled_exception()
{
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Debug::LogError(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("routine stopped by an exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept
{
    if (this != &o) {
        if (handle)
            handle.destroy();
        handle = o.handle;
        o.handle = {};
    }
    return *this;
}

Routine::~Routine()
{
    if (handle)
        handle.destroy();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent)
{
    // The child runs at once up to its first wait; when it has nothing to wait for, the parent goes on.
    child.resume();
    if (child.done())
        return false;
    auto& p = parent.promise();
    p.child = child;
    p.wait = {};
    p.wait.kind = RoutineWait::Kind::Child;
    return true;
}

namespace {

bool Ready(const RoutineWait& w, bool fixedPhase)
{
    Engine& e = Engine::CurrentRef();
    using K = RoutineWait::Kind;
    if (w.kind == K::FixedStep)
        return fixedPhase && e.fixedStepCount() > w.fixedStep;
    if (fixedPhase)
        return false;
    // Even a zero-second wait made in frame 10 is not ready before frame 11.
    if (e.frameCount() <= w.frame)
        return false;
    switch (w.kind) {
    case K::None:
    case K::NextFrame:
        return true;
    case K::Scaled:
        return e.clockTime() + timerSlack >= w.until;
    case K::Realtime:
        return e.clockUnscaledTime() + timerSlack >= w.until;
    case K::Until:
        return w.condition();
    default:
        return false;
    }
}

} // namespace

bool Routine::Step(Handle h, bool fixedPhase)
{
    auto& p = h.promise();
    if (p.wait.kind == RoutineWait::Kind::Child) {
        if (!p.child || !p.child.done()) {
            if (p.child && !Step(p.child, fixedPhase))
                return false;
        }
        // The parent resumes in the same step in which the child ends. Only the link is dropped
        // here, as the awaited Routine object still owns the child's frame.
        p.child = {};
        p.wait = {};
        h.resume();
        return h.done();
    }
    if (!Ready(p.wait, fixedPhase))
        return false;
    // Reset before resuming, because the running routine writes its next wait into this same
    // field.
    p.wait = {};
    h.resume();
    return h.done();
}

void WaitAwaiter::await_suspend(Routine::Handle h)
{
    Engine& e = Engine::CurrentRef();
    wait.frame = e.frameCount();
    wait.fixedStep = e.fixedStepCount();
    // Until now `until` held a length; it becomes a deadline on the matching clock. Awaiting 2
    // seconds at clock time 10 gives 12.
    if (wait.kind == RoutineWait::Kind::Scaled)
        wait.until += e.clockTime();
    else if (wait.kind == RoutineWait::Kind::Realtime)
        wait.until += e.clockUnscaledTime();
    h.promise().wait = std::move(wait);
}

WaitAwaiter Wait(float seconds)
{
    WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::Scaled;
    a.wait.until = seconds;
    return a;
}

WaitAwaiter WaitRealtime(float seconds)
{
    WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::Realtime;
    a.wait.until = seconds;
    return a;
}

WaitAwaiter NextFrame()
{
    WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::NextFrame;
    return a;
}

WaitAwaiter WaitUntil(std::function<bool()> condition)
{
    WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::Until;
    a.wait.condition = std::move(condition);
    return a;
}

WaitAwaiter WaitWhile(std::function<bool()> condition)
{
    return WaitUntil([c = std::move(condition)] { return !c(); });
}

WaitAwaiter WaitFixedStep()
{
    WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::FixedStep;
    return a;
}

} // namespace engine
