#include "engine/backend/TestDisplay.h"

#include "engine/backend/XvfbServer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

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

unsigned long ShownPixel(SDL_Window* window, int x, int y)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return ~0ul;
    XSync(info.info.x11.display, False);
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFul;
    XDestroyImage(image);
    return pixel;
}

} // namespace testing_display
