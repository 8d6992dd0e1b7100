#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Changes the speed of game time in the race scene.
class TimeManager final : public engine::Behaviour {
public:
    static engine::Ref<TimeManager> instance;

    float slowdownFactor = 0.05f;
    float slowdownLength = 2.0f; // seconds of real time

    void Awake() override;
    void DoSlowmotionNonStop();
};
