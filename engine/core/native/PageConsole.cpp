/*
 * Discards every line, so callers need no platform check.
 */
#include "engine/core/PageConsole.h"

namespace engine {

void PageConsole::Line(std::string_view) {}

} // namespace engine
