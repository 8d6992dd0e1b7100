/*
 * Copies touch callbacks into fields that other code can poll, and raises events at the start and
 * end of a touch. isTouched follows the performed phase, so touchStart can fire while it is still
 * false.
 */
#include "game/race/Input_Manager.h"

engine::Ref<Input_Manager> Input_Manager::instance;

void Input_Manager::Awake()
{
    instance = this;
}

void Input_Manager::OnTouchInnitiated(const engine::InputContext& context)
{
    if (context.started())
        touchStart.Invoke();
    if (context.performed())
        isTouched = true;
    if (context.canceled()) {
        // Cleared before the event goes out, so touchEnd listeners already read false.
        isTouched = false;
        touchEnd.Invoke();
    }
}

void Input_Manager::OnHoldInnitiated(const engine::InputContext& context)
{
    if (context.performed())
        isHold = true;
    if (context.canceled())
        isHold = false;
}

void Input_Manager::OnTouchMove(const engine::InputContext& context)
{
    touchDeltaPos = context.ReadValue();
}

void Input_Manager::OnTouchPositionMove(const engine::InputContext& context)
{
    touchPos = context.ReadValue();
}
