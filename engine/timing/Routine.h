#pragma once
#include "engine/timing/Coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Scaled, Realtime, NextFrame, Until, FixedStep, Child };
    Kind kind = Kind::None;
    double until = 0.0;
    std::function<bool()> condition;
    int frame = 0;                 // frame in which it suspended
    std::uint64_t fixedStep = 0;   // fixed step count when it suspended
};

// A routine: a C++20 coroutine that waits in game time, real time, frames or fixed steps.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        co::coroutine_handle<promise_type> child;

        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool done() const { return !handle || handle.done(); }
    Handle release()
    {
        Handle h = handle;
        handle = {};
        return h;
    }

    // `co_await Other()` runs the other routine to its end inside this one.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() const& noexcept { return {handle}; }
    ChildAwaiter operator co_await() const&& noexcept { return {handle}; }

    // Resumes the innermost routine if what it waits for has come; true once the whole routine ended.
    static bool Step(Handle h, bool fixedPhase);

private:
    Handle handle;
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter Wait(float seconds);          // scaled game time
WaitAwaiter WaitRealtime(float seconds);  // real time, runs on while the game is slowed or frozen
WaitAwaiter NextFrame();
WaitAwaiter WaitUntil(std::function<bool()> condition);
WaitAwaiter WaitWhile(std::function<bool()> condition);
WaitAwaiter WaitFixedStep();              // resumes right after the next physics step

// Identifies a started routine; stopping a finished one does nothing.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

} // namespace engine
