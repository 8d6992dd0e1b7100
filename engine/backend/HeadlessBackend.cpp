/*
 * Steps an engine by a fixed time with no window: Open keeps a pointer to the engine and sizes its
 * Screen, RunFrame needs that pointer, and Close drops it.
 */
#include "engine/backend/HeadlessBackend.h"

#include "engine/core/Engine.h"
#include "engine/render/Screen.h"

#include <chrono>

namespace engine {

HeadlessBackend::~HeadlessBackend() { Close(); }

bool HeadlessBackend::Open(Engine& engine, const BackendOptions& options, std::string& error)
{
    if (options.width <= 0 || options.height <= 0) {
        error = "the screen size must be positive";
        return false;
    }
    target = &engine;
    screenWidth = options.width;
    screenHeight = options.height;
    // A zero or negative step falls back to 1/60 s, so game time moves forward.
    dt = options.fixedDeltaTime > 0.0 ? options.fixedDeltaTime : 1.0 / 60.0;
    Screen& s = engine.GetOrAddSystem<Screen>();
    s.pixelWidth = screenWidth;
    s.pixelHeight = screenHeight;
    return true;
}

void HeadlessBackend::Close() { target = nullptr; }

bool HeadlessBackend::RunFrame()
{
    if (!target || target->quitting())
        return false;
    auto start = std::chrono::steady_clock::now();
    target->Frame(dt);
    // Records the wall-clock cost of the frame, not dt; a frame that asks to quit is counted too.
    stats.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return !target->quitting();
}

bool HeadlessBackend::SaveScreenshot(const std::string& path, std::string& error)
{
    error = "no picture in headless mode (" + path + " not written)";
    return false;
}

} // namespace engine
