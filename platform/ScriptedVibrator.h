#pragma once
#include "platform/Vibrator.h"

#include <vector>

namespace platform {

// A vibrator for tests: keeps every pulse it was asked to play.
class ScriptedVibrator final : public Vibrator {
public:
    struct Pulse {
        int durationMs;
        int amplitude;
        bool operator==(const Pulse&) const = default;
    };

    void Play(int durationMs, int amplitude) override { pulses.push_back({durationMs, amplitude}); }

    std::vector<Pulse> pulses;
};

} // namespace platform
