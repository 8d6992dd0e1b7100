#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace content {

// On a desktop the Escape key does what the pause button and the pause panel's resume button do.
class PauseKey final : public engine::Behaviour {
public:
    // Pausing is offered while this (the pause button) is on screen.
    engine::Ref<engine::GameObject> pauseButton;

    void Update() override;
};

} // namespace content
