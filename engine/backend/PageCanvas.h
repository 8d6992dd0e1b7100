#pragma once

namespace engine {

// Whether the window is a web page's canvas. There the graphics are WebGL 2, which is OpenGL ES 3.0,
// and the page decides the canvas's size in pixels (it follows the page, at the device's pixel ratio
// up to a cap): the window neither resizes itself nor scales for high DPI, and the backend follows the
// canvas's size from frame to frame.
class PageCanvas {
public:
    static bool inPage();
    // The canvas's size in pixels; false outside a page.
    static bool PixelSize(int& width, int& height);
};

} // namespace engine
