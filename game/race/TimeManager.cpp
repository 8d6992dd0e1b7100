/*
 * Changes the game's speed for slow motion, pause and resume, always scaling the physics step with
 * it.
 */
#include "game/race/TimeManager.h"

#include "engine/core/Time.h"
#include "engine/timing/Tween.h"

engine::Ref<TimeManager> TimeManager::instance;

namespace {

void SetTimeScale(float scale)
{
    engine::Time::SetTimeScale(scale);
    // At scale 0.5 the step is 0.01, so physics still runs 50 steps per real second and slow
    // motion stays smooth.
    engine::Time::SetFixedDeltaTime(0.02f * engine::Time::timeScale());
}

} // namespace

void TimeManager::Awake()
{
    instance = this;
}

void TimeManager::DoSlowmotion()
{
    SetTimeScale(slowdownFactor);
    // Timed in real seconds, so the slowdown does not stretch its own length.
    engine::Tween::DelayedCall(gameObject(), slowdownLength, [this] { StopSlowMo(); }).SetIgnoreTimeScale();
}

void TimeManager::DoSlowmotionNonStop()
{
    SetTimeScale(slowdownFactor * 2.0f);
}

void TimeManager::StopSlowMo()
{
    SetTimeScale(1.0f);
}

void TimeManager::Pause()
{
    // Counted in the time it slows, so the scale creeps toward 0 ever more slowly.
    engine::Tween::Value(gameObject(), 1.0f, 0.0f, 0.5f).SetOnUpdate([](float value) { SetTimeScale(value); });
}

void TimeManager::Resume()
{
    SetTimeScale(1.0f);
}
