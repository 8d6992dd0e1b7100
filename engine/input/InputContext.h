#pragma once
#include "engine/math/Vector.h"

namespace engine {

class InputAction;

enum class InputActionPhase { Waiting, Started, Performed, Canceled };

// What an action callback receives: the phase it reports, the action's value with it, and the
// unscaled time of the frame that produced it.
struct InputContext {
    InputActionPhase phase = InputActionPhase::Waiting;
    Vector2 value{};
    double time = 0.0;
    const InputAction* action = nullptr;

    bool started() const { return phase == InputActionPhase::Started; }
    bool performed() const { return phase == InputActionPhase::Performed; }
    bool canceled() const { return phase == InputActionPhase::Canceled; }
    Vector2 ReadValue() const { return value; }
};

} // namespace engine
