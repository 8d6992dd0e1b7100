#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

// The sun: a directional light shining along its transform's forward axis.
class Light final : public Component {
public:
    Color color = Color(1.0f, 0.96f, 0.9f);
    float intensity = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
