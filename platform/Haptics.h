#pragma once
#include "platform/HapticFeedback.h"

#include <functional>
#include <memory>

namespace platform {

class Vibrator;

// The phone's haptics service, process-wide: an optional vibrator that lives from a switch-on to the
// next switch-off, across scene loads. Impacts are handed to it as a duration in milliseconds and an
// amplitude out of 255; the other kinds play nothing. Every pulse a motor plays writes one log line;
// while none plays them (a desktop without a game controller), one line says so, then nothing more.
class Haptics {
public:
    // Creates the vibrator unless there is one.
    static void SwitchOn();
    static void SwitchOff();
    static bool hasVibrator();
    // Plays the kind on the vibrator; nothing without one.
    static void Vibrate(HapticFeedback kind);

    struct Pulse {
        int durationMs;
        int amplitude;
    };
    // The two integers an impact kind is handed over as; false for the kinds that play nothing.
    static bool PulseOf(HapticFeedback kind, Pulse& pulse);

    // What a switch-on creates: the desktop's controller rumble unless told otherwise (tests).
    using Factory = std::function<std::unique_ptr<Vibrator>()>;
    static void SetVibratorFactory(Factory factory);
    static Vibrator* vibrator();
};

} // namespace platform
