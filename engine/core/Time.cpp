/*
 * Forwards each call to the engine that is current at that moment and keeps no state of its own,
 * so the double clocks are narrowed to float only on the way out.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

float Time::deltaTime() { return Engine::CurrentRef().deltaTime(); }
float Time::unscaledDeltaTime() { return Engine::CurrentRef().unscaledDeltaTime(); }
float Time::time()
{
    Engine& e = Engine::CurrentRef();
    // Inside a fixed step this equals fixedTime(), so code run there sees time advance by whole
    // steps.
    return static_cast<float>(e.inFixedStep() ? e.clockFixedTime() : e.clockTime());
}
float Time::unscaledTime() { return static_cast<float>(Engine::CurrentRef().clockUnscaledTime()); }
// Reads the same clock as unscaledTime(), so the two agree.
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::CurrentRef().clockUnscaledTime()); }
float Time::fixedTime() { return static_cast<float>(Engine::CurrentRef().clockFixedTime()); }
float Time::timeScale() { return Engine::CurrentRef().timeScale(); }
void Time::SetTimeScale(float scale) { Engine::CurrentRef().SetTimeScale(scale); }
float Time::fixedDeltaTime() { return Engine::CurrentRef().fixedDeltaTime(); }
void Time::SetFixedDeltaTime(float step) { Engine::CurrentRef().SetFixedDeltaTime(step); }
int Time::frameCount() { return Engine::CurrentRef().frameCount(); }
bool Time::inFixedTimeStep() { return Engine::CurrentRef().inFixedStep(); }

} // namespace engine
