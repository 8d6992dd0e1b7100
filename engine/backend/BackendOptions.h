#pragma once

namespace engine {

struct BackendOptions {
    int width = 540;
    int height = 960;
    bool gles = false;      // OpenGL ES 3.0 instead of OpenGL 3.3 core
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;    // no window shown (tests render into it all the same)
    // Lets a driver that can (Mesa) run the GL work on a thread of its own, so the game's frame only
    // records the calls. A mesa_glthread already set in the environment wins.
    bool driverThread = true;
    const char* title = "Downhill";
    // Headless: each frame advances by this much time.
    double fixedDeltaTime = 1.0 / 60.0;
    // A window whose frames advance by fixedDeltaTime too, not by the clock: the same frames in every
    // run, however long each takes (a benchmark under a profiler).
    bool fixedStep = false;
    // A software rasteriser draws a frame on the CPU only once the frame's calls are made, and the
    // swap waits for it. Shown one step late, a frame is drawn while the game works out the next, as a
    // GPU would: the swap of frame N comes at the start of frame N + 1's drawing. Off: every frame is
    // swapped at its own end. Hardware drivers draw asynchronously anyway and always swap at once.
    bool latePresentInSoftware = true;
};

} // namespace engine
