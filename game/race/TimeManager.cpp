#include "game/race/TimeManager.h"

#include "engine/core/Time.h"

engine::Ref<TimeManager> TimeManager::instance;

void TimeManager::Awake()
{
    instance = this;
}

void TimeManager::DoSlowmotionNonStop()
{
    engine::Time::SetTimeScale(slowdownFactor * 2.0f);
    engine::Time::SetFixedDeltaTime(0.02f * engine::Time::timeScale());
}
