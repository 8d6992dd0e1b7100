/*
 * Turns a fresh press of a pause key into one call on the UI manager, chosen by which panel is
 * showing.
 */
#include "content/race/PauseKey.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "game/hud/UI_Manager.h"

namespace content {

void PauseKey::Update()
{
    UI_Manager* ui = UI_Manager::instance.get();
    const engine::InputSystem& in = gameObject().engine().input();
    if (!ui || !(in.GetKeyDown("Escape") || in.GetKeyDown("P") || in.GetKeyDown("Pad Start")))
        return;
    // Tested before the pause button, which may still be active behind the panel.
    if (ui->pauseUI && ui->pauseUI->activeInHierarchy()) {
        if (ui->tutorial && ui->tutorial->activeInHierarchy())
            ui->DisableTutorial();
        else
            ui->Resume();
    } else if (pauseButton && pauseButton->activeInHierarchy()) {
        ui->Pause();
    }
}

} // namespace content
