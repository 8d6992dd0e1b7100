#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class CoinMeter;

// The claim control of the coin multiplier: asks for the rewarded ad that credits the meter's amount.
class MultipliedRewardClaimer final : public engine::Behaviour {
public:
    engine::Ref<CoinMeter> coinMeter;
    bool isAtFinalLevel = false; // the win screen's claim, which completes the planet

    void Claim();
};
