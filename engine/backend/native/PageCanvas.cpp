/*
 * Reports no page and leaves the caller's width and height untouched.
 */
#include "engine/backend/PageCanvas.h"

namespace engine {

bool PageCanvas::inPage() { return false; }

bool PageCanvas::PixelSize(int&, int&) { return false; }

} // namespace engine
