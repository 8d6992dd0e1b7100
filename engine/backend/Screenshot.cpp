/*
 * Checks that a block of RGBA pixels is large enough for its stated size and writes it as a PNG,
 * turning either failure into one line of text.
 */
#include "engine/backend/Screenshot.h"

#include "engine/core/OutsideText.h"

#include <stb/stb_image_write.h>

namespace engine {

bool Screenshot::WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
                          std::string& error)
{
    // Multiplied as size_t, since the product could overflow an int.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no picture to save";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + OutsideText::Printable(path, 200);
        return false;
    }
    return true;
}

} // namespace engine
