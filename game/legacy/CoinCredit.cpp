/*
 * Adds one to the stored coin balance, then signals it through whichever of the haptic and HUD
 * singletons are set.
 */
#include "game/legacy/CoinCredit.h"

#include "game/legacy/UIManager.h"
#include "game/progress/CoinSum.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "game/services/HapticController.h"

int CreditOneCoin()
{
    const int coins = CoinSum::Add(PlayerPrefs::GetInt(PrefKeys::coin, PrefKeys::coinWhenMissing), 1);
    // Stored ahead of the optional feedback, so the coin counts without a HUD.
    PlayerPrefs::SetInt(PrefKeys::coin, coins);
    if (HapticController::instance)
        HapticController::instance->HapticLight();
    if (UIManager::instance)
        UIManager::instance->ChangeCoinText(coins);
    return coins;
}
