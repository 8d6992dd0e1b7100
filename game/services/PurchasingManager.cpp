/*
 * Turns each reward offer into a record in the preference store followed by a request for a
 * rewarded ad. The record is written first because the grant happens later, in the ad service's
 * reward handler, which has only the store to go by.
 */
#include "game/services/PurchasingManager.h"

#include "engine/core/Debug.h"
#include "game/progress/CoinSum.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "game/services/AdService.h"

engine::Ref<PurchasingManager> PurchasingManager::instance;

void PurchasingManager::Awake()
{
    // The latest instance to awake takes over the reference.
    instance = this;
}

void PurchasingManager::ShowRewardedAd()
{
    // Like an ad that is not ready: the request stays written and the screen stays as it is.
    if (!AdService::instance) {
        engine::Debug::LogWarning("No ad service is running: the rewarded ad is not shown");
        return;
    }
    AdService::instance->ShowRewardedAd();
}

// There is one record for all offers, so a new request replaces the type of an earlier one.
void PurchasingManager::Get10Coins()
{
    PlayerPrefs::SetInt(PrefKeys::AdStarted, 1);
    PlayerPrefs::SetString(PrefKeys::AdType, PrefKeys::AdTypeTenCoins);
    ShowRewardedAd();
}

void PurchasingManager::GetFreeLevelSkip()
{
    PlayerPrefs::SetInt(PrefKeys::AdStarted, 1);
    PlayerPrefs::SetString(PrefKeys::AdType, PrefKeys::AdTypeSkipLevel);
    ShowRewardedAd();
}

void PurchasingManager::GetCoinMultiplier(int multipledCoins, bool isAtFinalLevel)
{
    PlayerPrefs::SetInt(PrefKeys::AdStarted, 1);
    PlayerPrefs::SetString(PrefKeys::AdType, PrefKeys::AdTypeCoinMultiplier);
    // Both extra values must be stored before the ad is requested, as the arguments are gone by
    // the time the reward arrives.
    PlayerPrefs::SetInt(PrefKeys::CoinMultiplied, multipledCoins);
    PlayerPrefs::SetInt(PrefKeys::FinalLevelClaim, isAtFinalLevel ? 1 : 0);
    ShowRewardedAd();
}

// A missing balance counts as CoinsWhenMissing, not as an error.
void PurchasingManager::RecieveCoins(int coinsCount)
{
    PlayerPrefs::SetInt(PrefKeys::Coins,
                        CoinSum::Add(PlayerPrefs::GetInt(PrefKeys::Coins, PrefKeys::CoinsWhenMissing), coinsCount));
}
