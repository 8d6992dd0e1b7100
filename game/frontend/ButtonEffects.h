#pragma once
#include "engine/core/Behaviour.h"

// Makes a menu button pulse: grows to `scale` and back without end, on real time.
class ButtonEffects final : public engine::Behaviour {
public:
    float scale = 1.1f;

    void OnEnable() override;
    void OnDisable() override;

private:
    int pulse = 0;
};
