#pragma once
#include "app/CommandLine.h"

#include <iosfwd>

namespace engine {
class PrefsStore;
}

namespace app {

// `downhill prefs ...`: returns the exit code; values go to out, complaints to err. A set or delete
// that did not reach the store's file exits 1 with one line saying why.
int RunPrefsCommand(const Options& options, engine::PrefsStore& store, std::ostream& out, std::ostream& err);
// True when RunPrefsCommand's code says a write did not reach the file (its line already says why).
bool PrefsWriteFailed(const Options& options, int code);

} // namespace app
