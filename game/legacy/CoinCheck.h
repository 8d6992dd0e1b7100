#pragma once
#include "engine/core/Behaviour.h"

// A trigger that credits a coin for every collider tagged "Coin" that enters it.
class CoinCheck final : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void CollectCoin();
};
