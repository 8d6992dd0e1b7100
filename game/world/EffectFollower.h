#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

// Pinned to the player: takes its position every physics step.
class EffectFollower final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> playerTrans;

    void FixedUpdate() override;
};
