#include "engine/backend/MainLoop.h"

#include <emscripten.h>

#include <utility>

namespace engine {

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> whenDone;
};

void Step(void* arg)
{
    auto* loop = static_cast<Loop*>(arg);
    const double started = emscripten_get_now();
    const bool going = loop->frame();
    // The page keeps the time each frame's work took (Module.onFrame), beside the browser's own.
    EM_ASM({
        if (Module.onFrame)
            Module.onFrame($0);
    }, emscripten_get_now() - started);
    if (going)
        return;
    emscripten_cancel_main_loop();
    if (loop->whenDone)
        loop->whenDone();
    EM_ASM({
        if (Module.onGameEnded)
            Module.onGameEnded();
    });
}

} // namespace

void MainLoop::Run(std::function<bool()> frame, std::function<void()> whenDone)
{
    // Kept for the life of the page: the browser holds the only reference to it.
    auto* loop = new Loop{std::move(frame), std::move(whenDone)};
    // Frames at the display's refresh (requestAnimationFrame); the call unwinds this stack.
    emscripten_set_main_loop_arg(Step, loop, 0, true);
}

} // namespace engine
