#pragma once
#include <functional>
#include <string>

// Opens web addresses in the platform's browser, through SDL's URL opener (never a shell).
// Only http and https addresses without spaces or control characters (C1 included), in well-formed
// UTF-8, are opened; anything else is refused with a log line, the address escaped. Tests replace the opener to see what would have been opened.
class WebLinks {
public:
    using Opener = std::function<bool(const std::string& url)>;

    // True when the address was handed to the opener and it accepted it.
    static bool Open(const std::string& url);
    static bool IsSafe(const std::string& url);
    // Null puts SDL's opener back.
    static void SetOpener(Opener opener);
};
