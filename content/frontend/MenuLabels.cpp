/*
 * Polls the menu and the saved prefs on every Update and writes the result into the labels and
 * marks, so nothing has to notify it of a change. Each label and mark reference may be empty and
 * is then skipped, but without a menu nothing is refreshed, the chest marks included.
 */
#include "content/frontend/MenuLabels.h"

#include "content/frontend/MenuTuning.h"
#include "content/race/RiderCharacters.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/frontend/DailyRewardsManager.h"
#include "game/frontend/Main_Menu_Ui_Manager.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"

#include <fmt/format.h>

namespace content {

namespace {

// Calls SetActive only on a real change, since Update asks for the same state frame after frame.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object && object->activeSelf() != shown)
        object->SetActive(shown);
}

} // namespace

void MenuLabels::Update()
{
    if (!menu)
        return;
    const int planet = menu->currentSelectedPlanet;
    if (planet >= 0 && planet < kShowcasePlanets) {
        if (planetTitle)
            planetTitle->SetText(ShowcasePlanets()[static_cast<size_t>(planet)].title);
        if (planetNumber)
            planetNumber->SetText(fmt::format("PLANET {} / {}", planet + 1, kShowcasePlanets));
        // The hint names the planet before this one, so planet 0 gets an empty text and the index
        // never reaches -1.
        if (lockHint)
            lockHint->SetText(planet > 0 ? fmt::format("Win {} to unlock", ShowcasePlanets()[static_cast<size_t>(planet - 1)].title)
                                         : std::string());
    }
    const int shown = menu->currentShowingCharater;
    if (riderName && shown >= 0 && shown < kCharacterCount)
        riderName->SetText(CharacterLooks()[static_cast<size_t>(shown)].name);
    if (priceLabel)
        priceLabel->SetText(fmt::format("BUY  {}", menu->requiredCoinsForCharater));
    const int chosen = PlayerPrefs::GetInt(PrefKeys::ActiveCharaterIndex);
    // Character 0 never shows a lock, whatever its pref holds.
    for (size_t i = 0; i < rosterLocks.size(); ++i)
        SetShown(rosterLocks[i], i > 0 && PlayerPrefs::GetInt(PrefKeys::Indexed(PrefKeys::ChaPrefix, static_cast<int>(i))) != 1);
    for (size_t i = 0; i < rosterChosen.size(); ++i)
        SetShown(rosterChosen[i], static_cast<int>(i) == chosen);
    if (chests) {
        // An unlockCount of 2 marks chests 0 and 1 as claimed.
        for (size_t i = 0; i < chestClaimed.size(); ++i)
            SetShown(chestClaimed[i], static_cast<int>(i) < chests->unlockCount);
        SetShown(chestBadge, chests->CurrentChestReady());
    }
}

} // namespace content
