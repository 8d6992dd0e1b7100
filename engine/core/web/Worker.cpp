/*
 * Runs started jobs on the main thread: Start hands the job to a browser timer, and Join runs it
 * at once if the timer has not fired yet. The handle and the timer each hold a shared_ptr to the
 * same Pending, whose ran flag keeps the later one from running the job again.
 */
#include "engine/core/Worker.h"

#include <emscripten.h>

namespace engine {

namespace {

// Shared by the handle and the browser's timer: whichever comes first runs the job.
struct Pending {
    std::function<void()> job;
    bool ran = false;
    void Run()
    {
        if (ran)
            return;
        // Set before the call, so a job that joins its own handle finds nothing left to run.
        ran = true;
        std::function<void()> work = std::move(job);
        work();
    }
};

void RunPending(void* arg)
{
    auto* pending = static_cast<std::shared_ptr<Pending>*>(arg);
    (*pending)->Run();
    delete pending;
}

} // namespace

struct Worker::Job::State {
    std::shared_ptr<Pending> pending;
};

bool Worker::threaded() { return false; }

Worker::Job::Job() = default;
Worker::Job::Job(Job&&) noexcept = default;

Worker::Job& Worker::Job::operator=(Job&& other) noexcept
{
    if (this != &other) {
        Join();
        state = std::move(other.state);
    }
    return *this;
}

Worker::Job::~Job() { Join(); }

bool Worker::Job::joinable() const { return state && state->pending && !state->pending->ran; }

void Worker::Job::Join()
{
    if (joinable())
        state->pending->Run();
}

Worker::Job Worker::Start(double delaySeconds, std::function<void()> job)
{
    Job started;
    started.state = std::make_unique<Job::State>();
    started.state->pending = std::make_shared<Pending>();
    started.state->pending->job = std::move(job);
    const int ms = delaySeconds > 0.0 ? static_cast<int>(delaySeconds * 1000.0) : 0;
    // The timer owns this heap-allocated shared_ptr until RunPending deletes it, which keeps
    // Pending alive if the handle goes first.
    emscripten_async_call(RunPending, new std::shared_ptr<Pending>(started.state->pending), ms);
    return started;
}

} // namespace engine
