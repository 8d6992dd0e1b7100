/*
 * Keeps the pixel size in a system of the current engine.
 */
#include "engine/render/Screen.h"

#include "engine/core/Engine.h"

namespace engine {

Screen& Screen::Get() { return Engine::CurrentRef().GetOrAddSystem<Screen>(); }

void Screen::SetSize(int width, int height)
{
    Screen& s = Get();
    // Zero or negative becomes 1.
    s.pixelWidth = width > 0 ? width : 1;
    s.pixelHeight = height > 0 ? height : 1;
}

} // namespace engine
