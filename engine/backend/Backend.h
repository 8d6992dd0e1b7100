#pragma once
#include "engine/backend/BackendOptions.h"
#include "engine/backend/FrameStats.h"

#include <string>

namespace engine {

class Engine;

// Where the engine runs: a window with a GL context, or nothing at all (headless).
// The loop: while (backend.RunFrame()) {}
class Backend {
public:
    virtual ~Backend() = default;

    // Opens against the engine (sets its Screen size, attaches graphics). On failure says why in one line.
    virtual bool Open(Engine& engine, const BackendOptions& options, std::string& error) = 0;
    // Releases the window and graphics; call before the engine is destroyed (the destructor does too).
    virtual void Close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool headless() const = 0;

    // Events in, one engine frame, the picture out. False once the engine was asked to quit.
    virtual bool RunFrame() = 0;
    // Writes the frame last drawn as a PNG. Works after a RunFrame (the picture is kept for it).
    virtual bool SaveScreenshot(const std::string& path, std::string& error) = 0;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // The real time each RunFrame took.
    const FrameStats& frameStats() const { return stats; }
    FrameStats& frameStats() { return stats; }

protected:
    FrameStats stats;
};

} // namespace engine
