#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// The legacy levels' haptics facade. Its operations are called on the glider's events and play nothing:
// the legacy mode gives no vibration.
class HapticController final : public engine::Behaviour {
public:
    static engine::Ref<HapticController> instance;

    void Awake() override;
    void HapticSuccess();
    void HapticMedium();
    void HapticLight();
    void HapticHigh();
};
