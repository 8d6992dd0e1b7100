#pragma once
#include <cstdint>

// Feedback kinds of the haptics service, in its numeric order.
enum class HapticFeedback : std::int32_t {
    selection = 0,
    lightImpact = 1,
    mediumImpact = 2,
    heavyImpact = 3,
    success = 4,
    warning = 5,
    error = 6,
};

// The process-wide haptics service: requests are ignored while it is switched off.
class HapticsService {
public:
    static void SwitchOn();
    static void SwitchOff();
    static bool isOn();
    // Writes "Haptic <kind>" to the log when there is a vibrator.
    static void Vibrate(HapticFeedback kind);
};
