#pragma once
#include "app/CommandLine.h"

namespace app {

// Sets up the engine, the store and the scene list, then plays: headless or in a window. Returns the exit code.
int RunGame(const Options& options);

// The program as a whole: parses the arguments, runs the prefs tool or the game.
int Main(int argc, char** argv);

} // namespace app
