/*
 * Hands a behaviour's coroutines and delayed calls to the engine's two schedulers, passing the
 * behaviour along as owner so that stop and cancel requests can be limited to its own entries.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/timing/InvokeScheduler.h"
#include "engine/timing/RoutineScheduler.h"

namespace engine {

Behaviour::~Behaviour() = default;

RoutineHandle Behaviour::StartCoroutine(Routine routine)
{
    // Only the object's active state counts here; a disabled behaviour on an active object still
    // gets its routine started.
    if (!gameObject().activeInHierarchy()) {
        Debug::LogWarning("routine not started: object '" + gameObject().name + "' is inactive");
        return {};
    }
    return gameObject().engine().routines().Start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) { gameObject().engine().routines().Stop(handle); }

void Behaviour::StopAllCoroutines() { gameObject().engine().routines().StopAll(*this); }

void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> call)
{
    Engine& e = gameObject().engine();
    // The due time is absolute game time: at clock 10 a delay of 2 gives 12. Rate 0 sets a single
    // call apart from a repeating one.
    e.invokes().Add(*this, name, e.clockTime() + delay, 0.0f, std::move(call));
}

void Behaviour::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> call)
{
    Engine& e = gameObject().engine();
    e.invokes().Add(*this, name, e.clockTime() + delay, rate, std::move(call));
}

void Behaviour::CancelInvoke(const std::string& name) { gameObject().engine().invokes().Cancel(*this, name); }

void Behaviour::CancelInvoke() { gameObject().engine().invokes().CancelAll(*this); }

bool Behaviour::IsInvoking(const std::string& name) const
{
    return gameObject().engine().invokes().IsInvoking(*this, name);
}

} // namespace engine
