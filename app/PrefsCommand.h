#pragma once
#include "app/CommandLine.h"

#include <iosfwd>

namespace engine {
class PrefsStore;
}

namespace app {

// `downhill prefs ...`: returns the exit code; values go to out, complaints to err.
int RunPrefsCommand(const Options& options, engine::PrefsStore& store, std::ostream& out, std::ostream& err);

} // namespace app
