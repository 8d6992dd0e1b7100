#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

// Makes a menu button pulse: grows to `scale` and back without end, on real time.
class ButtonEffects final : public engine::Behaviour {
public:
    float scale = 1.1f;

    void OnEnable() override;
    void OnDisable() override;

private:
    int pulse = 0;
    // The size it had when first shown: every pulse starts from it, and hiding puts it back.
    engine::Vector3 baseScale = engine::Vector3::one();
    bool hasBaseScale = false;
};
