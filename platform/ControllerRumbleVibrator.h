#pragma once
#include "platform/Vibrator.h"

struct _SDL_GameController;

namespace platform {

// The desktop's vibrator: rumbles the first attached game controller, if there is one; without one a
// pulse is felt nowhere, and Play says so.
class ControllerRumbleVibrator final : public Vibrator {
public:
    ControllerRumbleVibrator();
    ~ControllerRumbleVibrator() override;
    ControllerRumbleVibrator(const ControllerRumbleVibrator&) = delete;
    ControllerRumbleVibrator& operator=(const ControllerRumbleVibrator&) = delete;

    bool Play(int durationMs, int amplitude) override;

private:
    bool OpenController();

    _SDL_GameController* controller = nullptr;
    bool subsystemOpened = false; // we started the controller subsystem and close it again
    bool subsystemFailed = false;
};

} // namespace platform
