#pragma once
#include <string>

struct SDL_Window;

namespace testing_display {

// Makes sure SDL can open a real X display: uses $DISPLAY when set, otherwise starts a private Xvfb
// (stopped when the test program exits). Pins SDL to the x11 driver so that a
// window test never quietly falls back to another driver.
bool EnsureDisplay(std::string& error);

// The colour the X server shows at a point of a window, 0xRRGGBB: what a player sees, read back
// from the server rather than from the GL buffers. ~0 when it cannot be read.
unsigned long ShownPixel(SDL_Window* window, int x, int y);

} // namespace testing_display
