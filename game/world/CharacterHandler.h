#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// Shows or hides a character's glider.
class CharacterHandler final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> glider;

    void EneableGlider();
    void DisableGlider();
};
