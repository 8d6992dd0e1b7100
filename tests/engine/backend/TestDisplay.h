#pragma once
#include <string>

namespace testing_display {

// Makes sure SDL can open a real X display: uses $DISPLAY when set, otherwise starts a private Xvfb
// (stopped when the test program exits). Pins SDL to the x11 driver so that a
// window test never quietly falls back to another driver.
bool EnsureDisplay(std::string& error);

} // namespace testing_display
