/*
 * Passes the engine's pause callback on to the UI_Manager, with the null tests placed before the
 * calls that use those objects.
 */
#include "content/race/FocusPause.h"

#include "engine/core/GameObject.h"
#include "game/hud/UI_Manager.h"
#include "game/progress/PlayerSettings.h"

namespace content {

void FocusPause::OnApplicationPause(bool paused)
{
    UI_Manager* ui = UI_Manager::instance.get();
    if (!paused || !ui || !pauseButton || !pauseButton->activeInHierarchy() || !PlayerSettings::PauseOnFocusLoss())
        return;
    ui->Pause();
}

} // namespace content
