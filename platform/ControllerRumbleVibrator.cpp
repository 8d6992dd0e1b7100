/*
 * Turns a pulse into a rumble of the first game controller SDL can open. Play asks OpenController
 * for a live handle on each call, so SDL's controller support starts with the first pulse, and a
 * controller plugged in later is picked up by the next one.
 */
#include "platform/ControllerRumbleVibrator.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

ControllerRumbleVibrator::ControllerRumbleVibrator() = default;

ControllerRumbleVibrator::~ControllerRumbleVibrator()
{
    // The controller is closed first, while its subsystem still runs.
    if (controller)
        SDL_GameControllerClose(controller);
    if (subsystemOpened)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool ControllerRumbleVibrator::OpenController()
{
    if (controller && SDL_GameControllerGetAttached(controller))
        return true;
    if (controller) { // unplugged since the last pulse
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    // A failed start is not retried during this object's lifetime.
    if (subsystemFailed)
        return false;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            subsystemFailed = true; // the service says once that nothing plays
            return false;
        }
        subsystemOpened = true;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i))
            continue;
        controller = SDL_GameControllerOpen(i);
        if (controller)
            return true;
    }
    return false;
}

bool ControllerRumbleVibrator::Play(int durationMs, int amplitude)
{
    if (!OpenController())
        return false;
    // Both motors at the pulse's strength, scaled from 0..255 to the controller's 0..65535.
    const auto strength = static_cast<Uint16>(std::clamp(amplitude, 0, 255) * 257);
    // SDL returns 0 for success. A negative duration becomes 0 first, since the unsigned cast
    // would make it huge.
    return SDL_GameControllerRumble(controller, strength, strength, static_cast<Uint32>(std::max(durationMs, 0))) == 0;
}

} // namespace platform
