#pragma once

namespace engine {

struct BackendOptions {
    int width = 540;
    int height = 960;
    bool gles = false;      // OpenGL ES 3.0 instead of OpenGL 3.3 core
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;    // no window shown (tests render into it all the same)
    const char* title = "Downhill";
    // Headless: each frame advances by this much time.
    double fixedDeltaTime = 1.0 / 60.0;
};

} // namespace engine
