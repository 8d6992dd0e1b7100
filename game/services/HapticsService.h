#pragma once
#include "platform/HapticFeedback.h"

// The game's way to the platform's haptics service: switched from the player's setting at a race start,
// asked for impacts on the player's landings, long jumps and strikes.
class HapticsService {
public:
    static void SwitchOn();
    static void SwitchOff();
    static bool isOn();
    // Ignored while the service has no vibrator.
    static void Vibrate(HapticFeedback kind);
};
