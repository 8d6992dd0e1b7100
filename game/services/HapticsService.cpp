#include "game/services/HapticsService.h"

#include "engine/core/Debug.h"

#include <string>

namespace {
bool vibrator = false; // process-wide: it survives scene loads
}

void HapticsService::SwitchOn() { vibrator = true; }
void HapticsService::SwitchOff() { vibrator = false; }
bool HapticsService::isOn() { return vibrator; }

void HapticsService::Vibrate(HapticFeedback kind)
{
    if (!vibrator)
        return;
    engine::Debug::Log("Haptic " + std::to_string(static_cast<int>(kind)));
}
