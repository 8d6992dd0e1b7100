/*
 * Blocks the caller until frame returns false, then calls whenDone if set.
 */
#include "engine/backend/MainLoop.h"

namespace engine {

void MainLoop::Run(std::function<bool()> frame, std::function<void()> whenDone)
{
    while (frame()) {
    }
    if (whenDone)
        whenDone();
}

} // namespace engine
