/*
 * Opens the welcome panel when the scene starts and schedules its closing, checking
 * UI_Manager::instance both times since it can be null.
 */
#include "content/race/WelcomeCard.h"

#include "engine/timing/Tween.h"
#include "game/hud/UI_Manager.h"

namespace content {

void WelcomeCard::Start()
{
    if (!UI_Manager::instance)
        return;
    UI_Manager::instance->EnableWelcomeUI();
    engine::Tween::DelayedCall(gameObject(), showFor, [] {
        if (UI_Manager::instance)
            UI_Manager::instance->DisableWelcomeUI();
    });
}

} // namespace content
