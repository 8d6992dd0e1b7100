/*
 * Routes touch input to the Input_Manager on the same object for as long as this component is
 * enabled. OnEnable fetches one input action for each of press, hold, move and position and
 * attaches a handler to it; OnDisable detaches them by the listener ids kept in each binding.
 * Without an Input_Manager nothing is bound, and OnDisable then finds empty bindings and leaves
 * the input system alone.
 */
#include "game/race/TouchInputBindings.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "game/race/Input_Manager.h"

namespace {

using Handler = void (Input_Manager::*)(const engine::InputContext&);

// A template because the Binding struct is private to the class and cannot be named out here.
template <class B>
void Bind(B& binding, engine::InputSystem& input, const std::string& name, engine::InputActionType type,
          engine::Ref<Input_Manager> target, Handler handler)
{
    binding.action = &input.CreateAction(name, type);
    // Holds a Ref rather than a raw pointer, so input that arrives after the manager is destroyed
    // is dropped.
    auto call = [target, handler](const engine::InputContext& context) {
        if (Input_Manager* manager = target.get())
            (manager->*handler)(context);
    };
    binding.started = binding.action->started.AddListener(call);
    binding.performed = binding.action->performed.AddListener(call);
    binding.canceled = binding.action->canceled.AddListener(call);
}

template <class B>
void Unbind(B& binding, engine::InputSystem& input, const std::string& name)
{
    // Looked up again by name: the action may have been removed since.
    if (binding.action && input.FindAction(name) == binding.action) {
        binding.action->started.RemoveListener(binding.started);
        binding.action->performed.RemoveListener(binding.performed);
        binding.action->canceled.RemoveListener(binding.canceled);
    }
    // Clearing the action pointer makes a second Unbind skip the removal.
    binding = {};
}

} // namespace

void TouchInputBindings::OnEnable()
{
    Input_Manager* manager = gameObject().GetComponent<Input_Manager>();
    if (!manager)
        return;
    engine::InputSystem& input = gameObject().engine().input();
    Bind(press, input, pressAction, engine::InputActionType::Press, manager, &Input_Manager::OnTouchInnitiated);
    Bind(hold, input, holdAction, engine::InputActionType::Hold, manager, &Input_Manager::OnHoldInnitiated);
    // Must follow Bind, which is what sets hold.action.
    hold.action->holdTime = holdTime;
    Bind(move, input, moveAction, engine::InputActionType::Delta, manager, &Input_Manager::OnTouchMove);
    Bind(position, input, positionAction, engine::InputActionType::Position, manager,
         &Input_Manager::OnTouchPositionMove);
}

void TouchInputBindings::OnDisable()
{
    engine::InputSystem& input = gameObject().engine().input();
    Unbind(press, input, pressAction);
    Unbind(hold, input, holdAction);
    Unbind(move, input, moveAction);
    Unbind(position, input, positionAction);
}
