#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace content {

// When the window loses focus (or the app goes to the background) while the race can be paused, it
// pauses as the pause button would, if the player's setting asks for it. Coming back leaves the pause
// panel up: the player resumes.
class FocusPause final : public engine::Behaviour {
public:
    // Pausing is offered while this (the pause button) is on screen.
    engine::Ref<engine::GameObject> pauseButton;

    void OnApplicationPause(bool paused) override;
};

} // namespace content
