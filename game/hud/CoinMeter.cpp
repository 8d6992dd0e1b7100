/*
 * Computes the multiplied amount through CoinSum and keeps it in multipliedCoins even when no
 * label is set.
 */
#include "game/hud/CoinMeter.h"

#include "engine/ui/Text.h"
#include "game/progress/CoinSum.h"

#include <string>

void CoinMeter::ShowCoinMultiplication(int multiplier)
{
    multipliedCoins = CoinSum::Times(multiplier, collectedCoins);
    if (coinMultiplier)
        coinMultiplier->SetText(std::to_string(multipliedCoins));
}
