#pragma once
#include <cstddef>
#include <string>

namespace engine {

// Reads a small file named by the player (settings, input scripts) whole. Only regular files are read,
// and only up to a limit, so a device, a folder or a runaway file gives one clear line instead of
// filling the memory.
class TextFile {
public:
    static constexpr std::size_t kMaxBytes = 16u * 1024u * 1024u;

    // On failure error holds "<path>: <why>", the path escaped for a terminal line.
    static bool Read(const std::string& path, std::string& text, std::string& error,
                     std::size_t maxBytes = kMaxBytes);
};

} // namespace engine
