/*
 * Routes the menu's keyboard input to the panel in front, and opens and closes those panels.
 * Update reads the arrow, Enter, Space and Escape presses and offers them in a fixed order: quit
 * dialog, chests, roster, expanded settings, then the level selector and play button. The roster
 * and the quit dialog count as open while their objects are active, whereas the chests are tracked
 * by a flag that OpenChests and CloseChests keep.
 */
#include "game/frontend/MenuNavigation.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "game/frontend/DailyRewardsManager.h"
#include "game/frontend/LevelSelector.h"
#include "game/frontend/Main_Menu_Ui_Manager.h"
#include "game/frontend/PalletChanger.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"

#include <algorithm>

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

} // namespace

bool MenuNavigation::rosterOpen() const { return rosterPanel && rosterPanel->activeSelf(); }
bool MenuNavigation::quitAsked() const { return quitDialog && quitDialog->activeSelf(); }

void MenuNavigation::OpenRoster()
{
    if (!menu)
        return;
    for (auto& panel : mainPanels)
        SetShown(panel, false);
    SetShown(rosterPanel, true);
    menu->UpdateCharacterPanel();
    menu->EnableUICharaterShowcase();
    menu->SetActiveCharater(std::clamp(PlayerPrefs::GetInt(PrefKeys::ActiveCharaterIndex), 0, 10));
    // OnButtonPressed toggles between two pages, so it is called only when the page on view is not
    // the character's; an unconditional call would turn away from the right page.
    if (menu->palletChanger && menu->palletChanger->onPalletNo != Main_Menu_Ui_Manager::PageOf(menu->currentShowingCharater))
        menu->palletChanger->OnButtonPressed();
}

void MenuNavigation::CloseRoster()
{
    SetShown(rosterPanel, false);
    for (auto& panel : mainPanels)
        SetShown(panel, true);
    if (menu) {
        menu->EnableWorldCharaterShowcase();
        menu->PreviewSelectedCharacter();
    }
}

void MenuNavigation::OpenChests()
{
    // Without a chest manager the flag must stay false: once set, it makes Update swallow the
    // menu's keys until Escape.
    if (!chests)
        return;
    chests->OpenPallet();
    chestsShown = true;
}

void MenuNavigation::CloseChests()
{
    if (chests)
        chests->ClosePallet();
    chestsShown = false;
}

void MenuNavigation::AskQuit() { SetShown(quitDialog, true); }
void MenuNavigation::CancelQuit() { SetShown(quitDialog, false); }
void MenuNavigation::Quit() { gameObject().engine().Quit(); }

void MenuNavigation::PageCharacter(int step)
{
    // Paging stops at the ends instead of wrapping: at 10 a step of 1 clamps back to 10 and the
    // method returns. The caller must have checked menu, as Update does.
    const int next = std::clamp(menu->currentShowingCharater + step, 0, 10);
    if (next == menu->currentShowingCharater)
        return;
    menu->SetActiveCharater(next);
    auto& changer = menu->palletChanger;
    if (changer && changer->onPalletNo != Main_Menu_Ui_Manager::PageOf(next) && next != 0)
        changer->OnButtonPressed();
}

void MenuNavigation::ActOnCharacter()
{
    if (menu->selectButton && menu->selectButton->activeSelf())
        menu->UpdateSelectedCharater();
    else
        menu->RandomUnlockCharater();
}

void MenuNavigation::PressPlay()
{
    if (menu && menu->playButton && menu->playButton->interactable && menu->playButton->gameObject().activeInHierarchy())
        menu->playButton->Click();
}

void MenuNavigation::Update()
{
    if (selector && selector->busy())
        return; // the screen is fading to the race
    engine::InputSystem& in = gameObject().engine().input();
    const bool left = in.GetKeyDown("Left"), right = in.GetKeyDown("Right");
    const bool enter = in.GetKeyDown("Return") || in.GetKeyDown("Keypad Enter") || in.GetKeyDown("Space");
    const bool escape = in.GetKeyDown("Escape");
    if (!left && !right && !enter && !escape)
        return;
    // The dialog returns even for a key it has no use for, so an arrow pressed over it cannot
    // change the level behind it. The chests and the roster do the same.
    if (quitAsked()) {
        if (enter)
            Quit();
        else if (escape)
            CancelQuit();
        return;
    }
    if (chestsShown) {
        if (enter && chests && chests->CurrentChestReady())
            chests->GiveReward(chests->unlockCount);
        else if (escape)
            CloseChests();
        return;
    }
    if (rosterOpen() && menu) {
        if (left || right)
            PageCharacter(left ? -1 : 1);
        else if (enter)
            ActOnCharacter();
        else if (escape)
            CloseRoster();
        return;
    }
    // Only Escape is taken here; with the settings expanded, arrows and Enter still reach the
    // level selector and the play button.
    if (menu && menu->isSettingExpanded && escape) {
        menu->SettingButtonPressed();
        return;
    }
    if (left && selector)
        selector->ShowPreviousLevel();
    else if (right && selector)
        selector->ShowNextLevel();
    else if (enter)
        PressPlay();
    else if (escape)
        AskQuit();
}
