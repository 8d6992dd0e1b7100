#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/EulerMemo.h"

#include <vector>

namespace engine {
class GameObject;
class Rigidbody;
class WheelCollider;
} // namespace engine

// The bicycle kit's controller on a rider's root object: the wheel contacts carry the bicycle, and this
// turns the drawn wheels with the ground speed and leans the bicycle into its turns.
class BicycleController final : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::WheelCollider>> wheels; // the contacts, front first
    std::vector<engine::Ref<engine::GameObject>> wheelModels; // spun about their own x axis
    engine::Ref<engine::GameObject> leanFrame;                // rolled into turns, with the rider on it
    float wheelRadius = 1.0f;
    float leanPerTurnRate = 0.25f; // degrees of lean per degree a second of turning
    float maxLean = 18.0f;
    float leanSpeed = 6.0f; // how quickly the lean follows, per second

    float spin = 0.0f;      // degrees the wheels have turned
    float spinRate = 0.0f;  // degrees a second
    float lean = 0.0f;

    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Rigidbody> body;
    float lastYaw = 0.0f;
    engine::EulerMemo wheelEuler; // the wheels' turn from the spin
    engine::EulerMemo leanAngles; // the lean frame's angles read, and its rotation from them
};
