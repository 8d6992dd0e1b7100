/*
 * Registers the most recently awakened controller as the shared instance; the haptic calls have
 * empty bodies.
 */
#include "game/services/HapticController.h"

engine::Ref<HapticController> HapticController::instance;

void HapticController::Awake()
{
    instance = this;
}

void HapticController::HapticSuccess() {}
void HapticController::HapticMedium() {}
void HapticController::HapticLight() {}
void HapticController::HapticHigh() {}
