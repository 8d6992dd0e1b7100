// The settings reader on any text: it takes it or says why in one line, and never crashes.
#include "engine/core/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::Settings settings;
    std::string error;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (settings.LoadText(text, error)) {
        // Dotted look-ups walk whatever shape the file has.
        for (const char* key : {"ads.sdkKey", "ads", "a.b.c", "", ".", "links.store"}) {
            settings.GetString(key);
            settings.GetNumber(key);
            settings.GetBool(key);
        }
        settings.SetNumber("ads.fillRate", 0.5);
    } else if (error.empty() || error.find('\n') != std::string::npos) {
        std::abort(); // a refusal is one line
    }
    return 0;
}
