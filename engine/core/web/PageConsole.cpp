/*
 * Prints to the browser console through a copy, since a string_view need not be null-terminated.
 */
#include "engine/core/PageConsole.h"

#include <emscripten/console.h>

#include <string>

namespace engine {

void PageConsole::Line(std::string_view line) { emscripten_console_log(std::string(line).c_str()); }

} // namespace engine
