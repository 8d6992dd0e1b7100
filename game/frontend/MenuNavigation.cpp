/*
 * Opens and closes the menu's overlays and decides what the back key does. The roster and the quit
 * dialog count as open while their objects are active, whereas the chests have a flag of their
 * own. Update watches Escape and the pad's east button and closes one layer for each press, asking
 * to quit once none is left open. PageCharacter steps through the characters and has the pallet
 * changer pressed when the new one belongs to another page.
 */
#include "game/frontend/MenuNavigation.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/frontend/ButtonUnlocker.h"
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
    // Without a menu nothing is touched, so the main panels are not hidden with no roster to fill.
    if (!menu)
        return;
    for (auto& panel : mainPanels)
        SetShown(panel, false);
    SetShown(rosterPanel, true);
    menu->UpdateCharacterPanel();
    menu->EnableUICharaterShowcase();
    // The stored index is forced into 0 to 10 before use: a stored 14 shows character 10.
    menu->SetActiveCharater(std::clamp(PlayerPrefs::GetInt(PrefKeys::ActiveCharaterIndex), 0, 10));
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
    if (!chests)
        return;
    chests->OpenPallet();
    // The pallet is folded by its scale and its object stays active, so activeSelf could not tell
    // whether it is open; this flag does.
    chestsShown = true;
    // Enter claims the chest whose turn it is.
    const int current = chests->unlockCount;
    if (current >= 0 && current < static_cast<int>(chests->unlockers.size()))
        if (ButtonUnlocker* chest = chests->unlockers[static_cast<size_t>(current)].get())
            if (chest->button)
                if (auto* button = chest->button->GetComponent<engine::Button>())
                    engine::UiSystem::Of(gameObject().engine()).focus().Focus(button);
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
    // Paging stops at both ends: from 10, a step of 1 clamps back to 10 and the method returns
    // with nothing changed.
    const int next = std::clamp(menu->currentShowingCharater + step, 0, 10);
    if (next == menu->currentShowingCharater)
        return;
    menu->SetActiveCharater(next);
    auto& changer = menu->palletChanger;
    // Character 0 leaves the pallet as it is, whichever page is showing.
    if (changer && changer->onPalletNo != Main_Menu_Ui_Manager::PageOf(next) && next != 0)
        changer->OnButtonPressed();
}

void MenuNavigation::Update()
{
    if (selector && selector->busy())
        return; // the screen is fading to the race
    engine::InputSystem& in = gameObject().engine().input();
    if (!in.GetKeyDown("Escape") && !in.GetKeyDown("Pad East"))
        return;
    // The order sets which layer goes first. With the quit dialog up over open chests, the first
    // press cancels the dialog and the second folds the chests.
    if (quitAsked())
        CancelQuit();
    else if (chestsShown)
        CloseChests();
    else if (rosterOpen())
        CloseRoster();
    else if (menu && menu->isSettingExpanded)
        menu->SettingButtonPressed();
    else
        AskQuit();
}
