#include "engine/backend/DriverMessages.h"

namespace engine {

// A page has neither library: the browser does the sound and the window.
void DriverMessages::SendToLog() {}
bool DriverMessages::AlsaLogs() { return false; }
bool DriverMessages::WaylandLogs() { return false; }

} // namespace engine
