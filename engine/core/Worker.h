#pragma once
#include <functional>
#include <future>
#include <memory>
#include <utility>

namespace engine {

// Work done off the frame. On the desktop each job runs on a thread of its own. Where the program has
// no threads (the browser build) the same jobs run on the main thread: a launched one when its result
// is first asked for, a started one between two frames once its delay has passed.
class Worker {
public:
    static bool threaded();

    // The job's result, to be read later with get().
    template <class F>
    static auto Launch(F&& job)
    {
        return std::async(threaded() ? std::launch::async : std::launch::deferred, std::forward<F>(job));
    }

    // A started job; Join returns once it has run (on the main thread, by running it at once if its
    // turn has not come).
    class Job {
    public:
        Job();
        Job(Job&&) noexcept;
        Job& operator=(Job&&) noexcept;
        ~Job(); // joins
        bool joinable() const;
        void Join();

        struct State;

    private:
        friend class Worker;
        std::unique_ptr<State> state;
    };

    // Runs job after delaySeconds of real time.
    static Job Start(double delaySeconds, std::function<void()> job);
};

} // namespace engine
