#pragma once
#include "app/CommandLine.h"

#include <iosfwd>

class GhostStore;

namespace app {

// `downhill ghosts ...`: lists the kept ghosts (planet, stage as the race display shows it, time) or
// deletes one or all. Returns the exit code: 1 when a ghost to delete is not there or could not be
// removed, 2 for a planet the game does not have.
int RunGhostsCommand(const Options& options, GhostStore& ghosts, std::ostream& out, std::ostream& err);

} // namespace app
