#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Changes the speed of game time in the race scene. Every change sets the physics step to 0.02 s of
// the new time, so that physics keeps 50 steps per second of game time.
class TimeManager final : public engine::Behaviour {
public:
    static engine::Ref<TimeManager> instance;

    float slowdownFactor = 0.05f;
    float slowdownLength = 2.0f; // seconds of real time

    void Awake() override;
    void DoSlowmotion();
    void DoSlowmotionNonStop();
    void StopSlowMo();
    void Pause();
    void Resume();
};
