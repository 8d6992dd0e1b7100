#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class ParticleSystem;
}

// On a moving body: knocks over the first prop it runs into, celebrates at confetti triggers and
// shatters the first bonus block it hits.
class PhysicsInteraction final : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> confettiFx;
    bool isHit = false;
    bool isHitBonus = false;

    // Layer numbers of what it reacts to.
    static constexpr int kKnockOverLayer = 7;
    static constexpr int kBonusLayer = 8;
    static constexpr int kConfettiLayer = 9;
    static constexpr float kKnockOverPush = 15.0f;
    static constexpr float kBonusPush = 25.0f;
    static constexpr float kBonusMass = 0.05f;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
