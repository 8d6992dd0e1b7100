#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/input/InputContext.h"

namespace engine {

class InputSystem;

// How an action follows the primary pointer:
// - Press: Down gives started then performed; Up gives canceled. Value (1, 0) while pressed.
// - Hold: Down gives started; performed once the pointer has stayed down for holdTime seconds of
//   real time; Up gives canceled, whether or not it was performed. Value (1, 0) while pressed.
// - Position: performed with the pointer's position on Down and on every move while it is down.
//   The value stays put after Up.
// - Delta: performed with the movement since the previous event on each move while down; canceled
//   with (0, 0) at the end of the first frame in which the pointer did not move.
enum class InputActionType { Press, Hold, Position, Delta };

// A named action owned by an InputSystem; its address stays valid until the system removes it.
class InputAction {
public:
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    std::string name;
    const InputActionType type;
    float holdTime = 0.4f; // Hold only, seconds of unscaled time

    Event<const InputContext&> started;
    Event<const InputContext&> performed;
    Event<const InputContext&> canceled;

    // Waiting again once a canceled callback has run.
    InputActionPhase phase() const { return currentPhase; }
    Vector2 value() const { return currentValue; }

    // Actions start enabled. Disabling an action that is in progress cancels it first; an action
    // enabled while the pointer is already down waits for the next Down.
    bool enabled() const { return isEnabled; }
    void Enable();
    void Disable();

private:
    friend class InputSystem;
    InputAction(InputSystem& owner, std::string name, InputActionType type);

    bool inProgress() const
    {
        return currentPhase == InputActionPhase::Started || currentPhase == InputActionPhase::Performed;
    }
    void Fire(InputActionPhase phase, Vector2 value, double time);

    InputSystem* owner;
    InputActionPhase currentPhase = InputActionPhase::Waiting;
    Vector2 currentValue{};
    bool isEnabled = true;
    bool removed = false;
    bool movedThisFrame = false; // Delta only
    double holdStartTime = 0.0;  // Hold only
};

} // namespace engine
