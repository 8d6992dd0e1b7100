/*
 * Runs each started job on its own thread, which sleeps through the delay and then calls the job.
 * The handle owns that thread, so destroying the handle blocks until the job has finished.
 */
#include "engine/core/Worker.h"

#include <chrono>
#include <thread>

namespace engine {

struct Worker::Job::State {
    std::thread thread;
};

bool Worker::threaded() { return true; }

Worker::Job::Job() = default;
Worker::Job::Job(Job&&) noexcept = default;

Worker::Job& Worker::Job::operator=(Job&& other) noexcept
{
    if (this != &other) {
        // Replacing the state destroys its std::thread, and destroying a joinable one calls
        // std::terminate, so the old job is waited out first.
        Join();
        state = std::move(other.state);
    }
    return *this;
}

Worker::Job::~Job() { Join(); }

bool Worker::Job::joinable() const { return state && state->thread.joinable(); }

void Worker::Job::Join()
{
    if (joinable())
        state->thread.join();
}

Worker::Job Worker::Start(double delaySeconds, std::function<void()> job)
{
    Job started;
    started.state = std::make_unique<Job::State>();
    started.state->thread = std::thread([delaySeconds, job = std::move(job)] {
        if (delaySeconds > 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(delaySeconds));
        job();
    });
    return started;
}

} // namespace engine
