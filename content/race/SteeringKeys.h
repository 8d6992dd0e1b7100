#pragma once
#include "engine/core/Behaviour.h"
#include "engine/input/VirtualFinger.h"

namespace content {

// On a desktop the keys and a game pad ride as the finger does: Left/Right or A/D, the pad's left stick
// (past its dead zone, in proportion) or its d-pad steer; Space or Up and the pad's south button hold,
// the dive in the air. They move a VirtualFinger, so the rider reads them through the same pointer as
// a touch, and a real finger still takes over whenever it presses. The device used last steers. Nothing
// moves while the screen offers buttons to choose (the pause panel, a result screen: the keys are the
// interface's then) or while time stands still.
class SteeringKeys final : public engine::Behaviour {
public:
    float deadZone = 0.2f; // of the stick's travel, read as rest
    engine::VirtualFinger finger;

    void Update() override;
    void OnDisable() override;

    // The stick's -1..1 with the dead zone taken out: 0 inside it, rising from 0 at its edge to 1.
    static float PastDeadZone(float value, float deadZone);
};

} // namespace content
