#include "engine/backend/TestDisplay.h"

#include "engine/backend/XvfbServer.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace testing_display {

namespace {

XvfbServer& Server()
{
    static XvfbServer server;
    return server;
}

// An X server resets when its last client leaves, and a window opened during the reset fails. Holding
// SDL's video subsystem (and so one X connection) for the whole test program keeps it up.
bool HoldConnection(std::string& error)
{
    static bool held = false;
    if (held)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot connect to the X display: ") + SDL_GetError();
        return false;
    }
    held = true;
    return true;
}

} // namespace

bool EnsureDisplay(std::string& error)
{
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        return HoldConnection(error);
    if (Server().Running()) {
        error = "the private Xvfb is gone";
        return false;
    }
    if (!Server().Start(error))
        return false;
    setenv("DISPLAY", Server().Display().c_str(), 1);
    return HoldConnection(error);
}

} // namespace testing_display
