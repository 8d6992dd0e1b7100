#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace content {

// On a desktop Escape or P, and a pad's start button, do what the pause button and the pause panel's
// resume button do (or close the how-to card over the panel).
class PauseKey final : public engine::Behaviour {
public:
    // Pausing is offered while this (the pause button) is on screen.
    engine::Ref<engine::GameObject> pauseButton;

    void Update() override;
};

} // namespace content
