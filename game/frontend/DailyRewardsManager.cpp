/*
 * Runs the claim cycle of the chests on top of the stored prefs. CheckUnlock reads the stored
 * count, leaves only the unlocker at that index enabled and puts the chests' buttons back to shown
 * but not interactable; Start calls it once and each paid claim calls it again. GiveReward checks
 * the claimed id against that count, writes the reward mark, the next count and the coins, then
 * refreshes. After the last chest it resets the stored series before that refresh, so the cycle
 * begins again.
 */
#include "game/frontend/DailyRewardsManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/frontend/ButtonUnlocker.h"
#include "game/frontend/Main_Menu_Ui_Manager.h"
#include "game/progress/CoinSum.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/StoredIndex.h"

#include <fmt/format.h>

namespace {
constexpr int kChests = 6;
} // namespace

void DailyRewardsManager::Start() { CheckUnlock(); }

void DailyRewardsManager::CheckUnlock()
{
    if (!PlayerPrefs::HasKey(PrefKeys::UnlockCount))
        PlayerPrefs::SetInt(PrefKeys::UnlockCount, PrefKeys::UnlockCountWhenMissing);
    unlockCount = StoredIndex::Clamped(PrefKeys::UnlockCount,
                                       PlayerPrefs::GetInt(PrefKeys::UnlockCount, PrefKeys::UnlockCountWhenMissing),
                                       kChests);
    // The list may hold fewer entries than kChests, so the loops over unlockers stop at the
    // shorter of the two: with four entries, i runs from 0 to 3.
    const int count = std::min(kChests, static_cast<int>(unlockers.size()));
    // All are switched off before one is switched on, so the chest enabled before the last claim
    // does not keep running beside the new one.
    for (int i = 0; i < count; ++i)
        if (auto& u = unlockers[static_cast<size_t>(i)])
            u->enabled = false;
    if (unlockCount < count && unlockers[static_cast<size_t>(unlockCount)])
        unlockers[static_cast<size_t>(unlockCount)]->enabled = true;
    for (int i = 0; i < kChests; ++i)
        PlayerPrefs::GetInt(PrefKeys::Indexed(PrefKeys::RewardPrefix, i), PrefKeys::RewardWhenMissing);
    for (int i = 0; i < count; ++i) {
        auto& u = unlockers[static_cast<size_t>(i)];
        if (!u || u->transform().childCount() == 0)
            continue;
        engine::GameObject& chest = u->transform().GetChild(0)->gameObject();
        chest.SetActive(true);
        if (auto* b = chest.GetComponent<engine::Button>()) {
            b->interactable = false;
            b->RefreshTint();
        }
    }
}

bool DailyRewardsManager::CurrentChestReady()
{
    // unlockCount is a public field and can lie past the end of a short list, so it is checked
    // before it is used as an index.
    if (unlockCount < 0 || unlockCount >= static_cast<int>(unlockers.size()))
        return false;
    auto& u = unlockers[static_cast<size_t>(unlockCount)];
    return u && u->isActiveAndEnabled() && u->IsReady();
}

void DailyRewardsManager::GiveReward(std::int32_t rewardId)
{
    // Only the chest whose timer ran out pays; any other press is a stale or doubled one.
    if (rewardId != unlockCount || !CurrentChestReady()) {
        engine::Debug::LogWarning(fmt::format("Chest {} is not ready to claim: nothing paid", rewardId));
        return;
    }
    PlayerPrefs::SetInt(PrefKeys::Indexed(PrefKeys::RewardPrefix, rewardId), 1);
    const int c = PlayerPrefs::GetInt(PrefKeys::Coins, PrefKeys::CoinsWhenMissing);
    // rewardId equals unlockCount here, which CurrentChestReady has found to be a valid index, so
    // it is not negative. An id past the end of rewardAmounts pays 0 but still moves the series
    // on.
    const int a = rewardId < static_cast<int>(rewardAmounts.size()) ? rewardAmounts[static_cast<size_t>(rewardId)] : 0;
    // The next chest after the one claimed: the same as the stored count + 1 for any count a claim can
    // follow, and no overflow from a damaged store's count past the last chest.
    PlayerPrefs::SetInt(PrefKeys::UnlockCount, rewardId + 1);
    PlayerPrefs::SetInt(PrefKeys::Coins, CoinSum::Add(c, a));
    if (main_Menu_Ui_Manager)
        main_Menu_Ui_Manager->UpdateCoins();
    if (rewardId == kChests - 1) {
        for (auto& u : unlockers)
            if (u)
                u->ClearButton();
        // Claiming chest 5 has just stored a count of 6; with the key gone, CheckUnlock below
        // stores UnlockCountWhenMissing and the series starts from there.
        PlayerPrefs::DeleteKey(PrefKeys::UnlockCount);
        for (int i = 0; i < kChests; ++i)
            PlayerPrefs::SetInt(PrefKeys::Indexed(PrefKeys::RewardPrefix, i), 0);
        PlayerPrefs::Save();
    }
    CheckUnlock();
}

void DailyRewardsManager::OpenPallet()
{
    if (palletParent)
        palletParent->transform().SetLocalScale({1, 1, 1});
}

void DailyRewardsManager::ClosePallet()
{
    // A zero scale hides the pallet but leaves its object active, so closing it does not disable
    // the components on it as SetActive(false) would.
    if (palletParent)
        palletParent->transform().SetLocalScale({0, 0, 0});
}
