#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Animator;
class Collider;
class Rigidbody;
} // namespace engine

// On the character model under a glider: switches it between animation and a ragdoll of its bones.
class ragdoll final : public engine::Behaviour {
public:
    engine::Ref<engine::Collider> mainCollider;
    std::vector<engine::Ref<engine::Collider>> col;
    engine::Ref<engine::Animator> animator;
    std::vector<engine::Ref<engine::Rigidbody>> rb; // one per entry of col, same order

    void Awake() override;
    void isRagdoll(bool isragdoll);
    engine::Routine disableCollider();
};
