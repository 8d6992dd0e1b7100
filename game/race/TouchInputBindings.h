#pragma once
#include "engine/core/Behaviour.h"

#include <string>

namespace engine {
class InputAction;
}

// Connects the Input_Manager on this object to the four touch actions of the engine's input system,
// creating them when they are missing. The names and the hold time are the scene's to choose.
class TouchInputBindings final : public engine::Behaviour {
public:
    std::string pressAction = "Touch";
    std::string holdAction = "Hold";
    std::string moveAction = "TouchMove";
    std::string positionAction = "TouchPosition";
    float holdTime = 0.4f; // seconds of real time before a press counts as a hold

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Binding {
        engine::InputAction* action = nullptr;
        int started = 0, performed = 0, canceled = 0;
    };
    Binding press, hold, move, position;
};
