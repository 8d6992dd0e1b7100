#pragma once
#include "engine/backend/Backend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// An SDL2 window with an OpenGL 3.3 core (or ES 3.0) context.
// Mouse and the first finger both drive the primary pointer (one stream each, never doubled); keys go
// to the input system by name ("Escape", "F12", "Space", "A" ...) and the arrows/WASD to the
// "Horizontal" and "Vertical" axes; game pads (SDL's game-controller interface, plugged in or out at
// any time) give their buttons as keys ("Pad South", "Pad Start", "Pad Up" ...) and the left stick as
// the "Pad LeftX" and "Pad LeftY" axes, -1..1, the last stick moved counting; losing focus or minimising
// pauses the application, closing quits.
class SdlBackend final : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;
    bool Open(Engine& engine, const BackendOptions& options, std::string& error) override;
    void Close() override;
    bool isOpen() const override;
    bool headless() const override { return false; }
    bool RunFrame() override;
    bool SaveScreenshot(const std::string& path, std::string& error) override;
    int width() const override;
    int height() const override;

    // Asks for a screenshot at the end of the next frame (F12 while playing); the result is logged.
    void RequestScreenshot(const std::string& path);
    // Window events, input and the frame without the present: tests read the pixels and then Present.
    void PumpEvents();
    void Present();
    // Shows the frame drawn last if it is still waiting to be shown (frames shown one step late).
    void PresentPending();
    bool gles() const;
    // The GL version string of the context.
    std::string glVersion() const;

    // Threads for a software rasteriser (Mesa's llvmpipe) drawing a window of this size: it bins the
    // picture into 64-pixel tiles, and past one thread for each 16 of them, more threads mostly wait on
    // each other and cost more CPU than they save time. At least one, at most the machine's cores.
    static int SoftwareRasterThreads(int width, int height, int cores);

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace engine
