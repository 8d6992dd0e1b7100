/*
 * Stores the product even without a label, because MultipliedRewardClaimer reads it from the
 * field.
 */
#include "game/hud/CoinMeter.h"

#include "engine/ui/Text.h"

#include <string>

void CoinMeter::ShowCoinMultiplication(int multiplier)
{
    multipliedCoins = multiplier * collectedCoins;
    if (coinMultiplier)
        coinMultiplier->SetText(std::to_string(multipliedCoins));
}
