#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// PNG files of rendered frames.
class Screenshot final {
public:
    // rgba: width × height × 4 bytes, top row first.
    static bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
                         std::string& error);
};

} // namespace engine
