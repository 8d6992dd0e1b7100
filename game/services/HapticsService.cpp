/*
 * Forwards each call to platform::Haptics and keeps no state; isOn returns the platform's
 * hasVibrator answer.
 */
#include "game/services/HapticsService.h"

#include "platform/Haptics.h"

void HapticsService::SwitchOn() { platform::Haptics::SwitchOn(); }
void HapticsService::SwitchOff() { platform::Haptics::SwitchOff(); }
bool HapticsService::isOn() { return platform::Haptics::hasVibrator(); }
void HapticsService::Vibrate(HapticFeedback kind) { platform::Haptics::Vibrate(kind); }
