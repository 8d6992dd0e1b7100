#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// The game's one wrapper over the advertising network.
class AdService final : public engine::Behaviour {
public:
    static engine::Ref<AdService> instance; // the first live one stays registered

    void Awake() override;
    void LoadInterstitial();
};
