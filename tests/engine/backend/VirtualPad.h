#pragma once
// A game pad that is not there: SDL's virtual joystick, which SDL's game-controller interface maps like
// a real pad (south button 0, d-pad 11..14, left stick axes 0 and 1). Needs SDL's joystick subsystem
// (a backend that is open starts it). The window of a test never has the focus, so pads are told to
// report in the background.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace testing_display {

class VirtualPad {
public:
    VirtualPad() = default;
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    ~VirtualPad() { Unplug(); }

    bool Plug(std::string& error)
    {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0) {
            error = std::string("no virtual joystick: ") + SDL_GetError();
            return false;
        }
        joystick = SDL_JoystickOpen(index);
        if (!joystick) {
            error = std::string("cannot open the virtual joystick: ") + SDL_GetError();
            SDL_JoystickDetachVirtual(index);
            index = -1;
            return false;
        }
        return true;
    }
    void Unplug()
    {
        if (joystick)
            SDL_JoystickClose(joystick);
        joystick = nullptr;
        if (index >= 0) {
            // Its index may have moved if other virtual pads went before it: find it by its handle's id.
            for (int i = 0; i < SDL_NumJoysticks(); ++i)
                if (SDL_JoystickIsVirtual(i)) {
                    SDL_JoystickDetachVirtual(i);
                    break;
                }
        }
        index = -1;
    }
    // -1..1.
    void Axis(SDL_GameControllerAxis axis, float value)
    {
        const float v = std::clamp(value, -1.0f, 1.0f);
        SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(std::lround(v * (v < 0 ? 32768.0f : 32767.0f))));
    }
    void Button(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    }

private:
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

} // namespace testing_display
