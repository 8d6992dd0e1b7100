#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class GameObject;
}

class DailyRewardsManager;
class LevelSelector;
class Main_Menu_Ui_Manager;

// Which of the menu's panels is open, and the way back: Escape (or the pad's east button) closes the open
// panel or, with none open, asks before quitting. The arrows and Enter choose and press buttons through
// the interface's focus; the play and select buttons page the planets and the riders with Left and Right.
class MenuNavigation final : public engine::Behaviour {
public:
    engine::Ref<Main_Menu_Ui_Manager> menu;
    engine::Ref<LevelSelector> selector;
    engine::Ref<DailyRewardsManager> chests;
    engine::Ref<engine::GameObject> rosterPanel;
    engine::Ref<engine::GameObject> quitDialog;
    std::vector<engine::Ref<engine::GameObject>> mainPanels; // hidden while the roster is open

    void Update() override;

    void OpenRoster();
    void CloseRoster();
    void OpenChests();
    void CloseChests();
    void AskQuit();
    void CancelQuit();
    void Quit();

    bool rosterOpen() const;
    bool chestsOpen() const { return chestsShown; }
    bool quitAsked() const;

    // The next or previous rider in the roster, turning its page when it lies on the other.
    void PageCharacter(int step);

private:
    bool chestsShown = false;
};
