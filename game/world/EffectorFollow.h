#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// Keeps a planet's special effect (snowfall, embers ...) around the object it trails.
class EffectorFollow final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;

    void Update() override;
};
