#pragma once

namespace engine {

// Two libraries under SDL write their complaints straight to standard error: ALSA (nine "ALSA lib"
// lines on a machine without a sound card, before any driver has given up) and the Wayland client
// ("XDG_RUNTIME_DIR is invalid" where there is no Wayland session to find). Where they are on the
// machine, their lines go to the log as debug lines instead, and the player reads the program's own
// one line about what it does without them.
class DriverMessages {
public:
    // Call before SDL tries its video and audio drivers; safe to call again. Does nothing for a library
    // that is not there.
    static void SendToLog();
    // Whether each library was found and now logs.
    static bool AlsaLogs();
    static bool WaylandLogs();
};

} // namespace engine
