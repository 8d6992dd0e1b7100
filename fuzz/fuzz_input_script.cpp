// The input-script parser on any text: events in order, or one line naming the line at fault.
#include "engine/input/ScriptedInput.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto script = engine::ScriptedInput::Parse(text, error, "fuzz.txt");
    if (!script) {
        if (error.rfind("fuzz.txt:", 0) != 0)
            std::abort();
        return 0;
    }
    double last = 0.0;
    for (const auto& entry : script->entries()) {
        if (entry.time < last)
            std::abort(); // times never go back
        last = entry.time;
    }
    return 0;
}
