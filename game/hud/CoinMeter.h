#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace engine {
class Text;
}

// The coin multiplier's amount on a result screen: the coins of the scene times the chosen multiplier.
class CoinMeter final : public engine::Behaviour {
public:
    engine::Ref<engine::Text> coinMultiplier;
    std::int32_t collectedCoins = 0;
    std::int32_t multipliedCoins = 0;

    void ShowCoinMultiplication(int multiplier);
};
