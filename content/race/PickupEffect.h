#pragma once
#include "engine/core/Behaviour.h"

namespace content {

// A one-off effect: plays the particle systems on its object when it appears and removes itself
// once they have had their time.
class PickupEffect final : public engine::Behaviour {
public:
    float lifetime = 1.5f; // seconds of game time

    void Start() override;
};

} // namespace content
