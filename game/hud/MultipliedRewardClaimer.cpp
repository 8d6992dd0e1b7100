/*
 * Requests the coin multiplier with the product last stored in the meter, or 0 without a meter;
 * with no purchasing manager it only logs a warning.
 */
#include "game/hud/MultipliedRewardClaimer.h"

#include "engine/core/Debug.h"
#include "game/hud/CoinMeter.h"
#include "game/services/PurchasingManager.h"

void MultipliedRewardClaimer::Claim()
{
    if (!PurchasingManager::instance) {
        engine::Debug::LogWarning("No reward requests in this scene: the multiplier is not offered");
        return;
    }
    PurchasingManager::instance->GetCoinMultiplier(coinMeter ? coinMeter->multipliedCoins : 0, isAtFinalLevel);
}
