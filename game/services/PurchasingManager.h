#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Rewarded-ad requests: each writes what is asked for into the preference store and asks the ad service
// to show a rewarded ad; the ad service's reward handler reads the record back and grants it.
class PurchasingManager final : public engine::Behaviour {
public:
    static engine::Ref<PurchasingManager> instance;

    void Awake() override;

    void Get10Coins();
    void GetFreeLevelSkip();
    void GetCoinMultiplier(int multipledCoins, bool isAtFinalLevel);
    // Adds to the stored balance; it needs nothing of a scene, so a reward is credited from any scene.
    static void RecieveCoins(int coinsCount);

private:
    void ShowRewardedAd();
};
