#pragma once
#include "platform/Vibrator.h"

#include <vector>

namespace platform {

// A vibrator for tests: keeps every pulse it was asked to play, and plays them while it has a motor.
class ScriptedVibrator final : public Vibrator {
public:
    struct Pulse {
        int durationMs;
        int amplitude;
        bool operator==(const Pulse&) const = default;
    };

    bool Play(int durationMs, int amplitude) override
    {
        pulses.push_back({durationMs, amplitude});
        return motor;
    }

    std::vector<Pulse> pulses;
    bool motor = true;
};

} // namespace platform
