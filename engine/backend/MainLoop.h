#pragma once
#include <functional>

namespace engine {

// Who calls the frames. A desktop program calls them itself, one after another: Run returns after the
// frame that said to stop, once whenDone has run. A page must not block the browser: there the browser
// calls each frame when it draws the page, and Run never returns to its caller (whatever the frames
// and whenDone need must be owned by them, not by the caller's stack).
class MainLoop {
public:
    // frame returns false to stop; whenDone runs once after the last frame.
    static void Run(std::function<bool()> frame, std::function<void()> whenDone);
};

} // namespace engine
