#pragma once
#include "engine/core/EngineSystem.h"

namespace engine {

// The size in pixels of what the engine draws on: the window's drawable, or the headless backend's
// virtual screen. Cameras project onto it and the UI canvas scales to it.
class Screen final : public EngineSystem {
public:
    int pixelWidth = 540;
    int pixelHeight = 960;

    // The running engine's screen (created at the default size on first use).
    static Screen& Get();
    static int width() { return Get().pixelWidth; }
    static int height() { return Get().pixelHeight; }
    static void SetSize(int width, int height);
};

} // namespace engine
