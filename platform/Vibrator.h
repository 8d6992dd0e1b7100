#pragma once

namespace platform {

// The device's vibration motor: plays one pulse of a length in milliseconds at an amplitude out of 255.
class Vibrator {
public:
    virtual ~Vibrator() = default;
    // False when no motor played it (a desktop without a game controller).
    virtual bool Play(int durationMs, int amplitude) = 0;
};

} // namespace platform
