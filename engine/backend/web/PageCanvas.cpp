/*
 * Answers for a program running inside a web page.
 */
#include "engine/backend/PageCanvas.h"

#include <emscripten/html5.h>

namespace engine {

bool PageCanvas::inPage() { return true; }

bool PageCanvas::PixelSize(int& width, int& height)
{
    // This is the drawing buffer's size, not the CSS size.
    return emscripten_get_canvas_element_size("#canvas", &width, &height) == EMSCRIPTEN_RESULT_SUCCESS;
}

} // namespace engine
