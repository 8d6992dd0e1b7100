#include "engine/input/InputAction.h"

#include "engine/input/InputSystem.h"

namespace engine {

InputAction::InputAction(InputSystem& owner_, std::string name_, InputActionType type_)
    : name(std::move(name_)), type(type_), owner(&owner_)
{
}

void InputAction::Enable()
{
    isEnabled = true;
}

void InputAction::Disable()
{
    if (!isEnabled)
        return;
    // Cleared first: a cancel handler may remove this action, and nothing here touches it afterwards.
    isEnabled = false;
    if (inProgress())
        owner->CancelOnDisable(*this);
}

void InputAction::Fire(InputActionPhase phase, Vector2 value, double time)
{
    currentPhase = phase;
    currentValue = value;
    InputContext context{phase, value, time, this};
    switch (phase) {
    case InputActionPhase::Started: started.Invoke(context); break;
    case InputActionPhase::Performed: performed.Invoke(context); break;
    case InputActionPhase::Canceled:
        canceled.Invoke(context);
        // A handler may already have started the action again.
        if (currentPhase == InputActionPhase::Canceled)
            currentPhase = InputActionPhase::Waiting;
        break;
    case InputActionPhase::Waiting: break;
    }
}

} // namespace engine
