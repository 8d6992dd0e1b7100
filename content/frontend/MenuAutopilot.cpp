/*
 * Plays the menu by queueing pointer presses at the centre of its buttons. Update either releases
 * the last press or, once lookTime has passed, calls Decide, which looks at the menu afresh and
 * makes at most one tap. Nothing is planned ahead: a longer errand such as buying a rider comes
 * out of several looks in turn. Once play has been tapped it stops deciding.
 */
#include "content/frontend/MenuAutopilot.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/frontend/ButtonUnlocker.h"
#include "game/frontend/DailyRewardsManager.h"
#include "game/frontend/LevelSelector.h"
#include "game/frontend/Main_Menu_Ui_Manager.h"
#include "game/frontend/MenuNavigation.h"
#include "game/frontend/PalletChanger.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "platform/LocalAdsNetwork.h"
#include "platform/Services.h"

#include <algorithm>
#include <fmt/format.h>

namespace content {

engine::GameObject* MenuAutopilot::Named(const std::string& name) const { return engine::GameObject::Find(name); }

// Queues only the press; the next Update sends the release at the same point. A null target or one
// without a screen centre gives false, so the result of Named can be passed straight in.
bool MenuAutopilot::Tap(engine::GameObject* target)
{
    engine::Vector2 at;
    if (!target || !engine::UiSystem::Of(gameObject().engine()).ScreenCenter(*target, at))
        return false;
    gameObject().engine().input().QueueEvent({engine::PointerEvent::Type::Down, at});
    pointer = at;
    pressing = true;
    engine::Debug::Log("Autopilot: menu taps " + target->name);
    return true;
}

// Gives the lowest rider from 1 to 10 whose saved value isn't 1, or -1 when there is none, which
// the test wanted > 0 turns away.
int MenuAutopilot::WantedCharacter() const
{
    for (int k = 1; k <= 10; ++k)
        if (PlayerPrefs::GetInt(PrefKeys::Indexed(PrefKeys::ChaPrefix, k)) != 1)
            return k;
    return -1;
}

void MenuAutopilot::Update()
{
    // Comes before the check of played, because the tap on play sets played while its release is
    // still to be sent.
    if (pressing) {
        gameObject().engine().input().QueueEvent({engine::PointerEvent::Type::Up, pointer});
        pressing = false;
        nextLook = engine::Time::unscaledTime() + lookTime;
        return;
    }
    if (played || engine::Time::unscaledTime() < nextLook)
        return;
    nextLook = engine::Time::unscaledTime() + lookTime;
    Decide();
}

void MenuAutopilot::Decide()
{
    auto* navigation = gameObject().engine().FindObjectOfType<MenuNavigation>();
    LevelSelector* selector = LevelSelector::instance.get();
    if (!navigation || !navigation->menu || !selector || selector->busy())
        return;
    Main_Menu_Ui_Manager& menu = *navigation->menu;
    DailyRewardsManager* chests = navigation->chests.get();

    // An ad over the menu: watched to its end, then closed.
    if (auto* ads = dynamic_cast<platform::LocalAdsNetwork*>(&platform::Services::Of(gameObject().engine()).ads());
        ads && ads->overlay()) {
        if (ads->adFinished())
            Tap(ads->closeButton());
        return;
    }
    // The notification question of the first start covers the menu: a player answers it first.
    if (engine::GameObject* dialog = Named("PushPermissionDialog")) {
        for (auto* button : dialog->GetComponentsInChildren<engine::Button>())
            if (button->gameObject().name == "Allow") {
                Tap(&button->gameObject());
                return;
            }
    }
    if (navigation->quitAsked()) {
        Tap(Named("Stay"));
        return;
    }
    if (navigation->chestsOpen()) {
        // A tap that fails falls through to closing the panel, as does a look with no chest ready.
        if (chests && chests->CurrentChestReady()) {
            auto& unlocker = chests->unlockers[static_cast<size_t>(chests->unlockCount)];
            if (unlocker && unlocker->button && Tap(unlocker->button.get()))
                return;
        }
        Tap(Named("CloseChests"));
        return;
    }
    const int wanted = WantedCharacter();
    const bool canBuy = !boughtThisVisit && wanted > 0 && menu.coins >= menu.requiredCoinsForCharater;
    if (navigation->rosterOpen()) {
        if (!canBuy) {
            Tap(Named("CloseRoster"));
            return;
        }
        // The steps stand in reverse order: a rider on the other page takes one look for the tab,
        // a later one for the rider and another to buy. While the pages slide, nothing is tapped.
        if (menu.currentShowingCharater == wanted && menu.buyButton && menu.buyButton->activeInHierarchy()) {
            boughtThisVisit = Tap(menu.buyButton.get());
            return;
        }
        if (menu.palletChanger && !menu.palletChanger->isInTransition &&
            menu.palletChanger->onPalletNo != Main_Menu_Ui_Manager::PageOf(wanted)) {
            Tap(Named(Main_Menu_Ui_Manager::PageOf(wanted) == 0 ? "Page1Tab" : "Page2Tab"));
            return;
        }
        if (!menu.palletChanger || !menu.palletChanger->isInTransition)
            Tap(Named(fmt::format("Character{}", wanted)));
        return;
    }
    if (chests && chests->CurrentChestReady()) {
        Tap(Named("RewardsButton"));
        return;
    }
    if (canBuy) {
        Tap(Named("RosterButton"));
        return;
    }
    // With target 4 and planet 2 selected, two looks tap NextPlanet and a later one taps play. A
    // failed tap leaves played false, so it is tried again.
    const int target = std::clamp(PlayerPrefs::GetInt(PrefKeys::AvailablePlanets), 0, 9);
    if (selector->selectedLevel < target)
        Tap(Named("NextPlanet"));
    else if (selector->selectedLevel > target)
        Tap(Named("PreviousPlanet"));
    else if (menu.playButton && menu.playButton->interactable)
        played = Tap(&menu.playButton->gameObject());
}

} // namespace content
