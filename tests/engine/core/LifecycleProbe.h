#pragma once
// A behaviour that writes every engine call it receives into a shared log, for the lifecycle,
// scene and timing tests.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace coretest {

using CallLog = std::vector<std::string>;

class LifecycleProbe : public engine::Behaviour {
public:
    LifecycleProbe() = default;
    explicit LifecycleProbe(CallLog& into) : log(&into) {}

    // The owner's name, unless set: "name:Call" goes to the log.
    std::string label;
    CallLog* log = nullptr;
    // Optional hooks that run inside the matching call, after it is logged.
    std::function<void(LifecycleProbe&)> onAwake, onStart, onUpdate, onFixedUpdate, onLateUpdate;

    int awakes = 0, enables = 0, disables = 0, starts = 0, updates = 0, fixedUpdates = 0, lateUpdates = 0,
        destroys = 0;

    void Awake() override
    {
        ++awakes;
        Write("Awake");
        if (onAwake)
            onAwake(*this);
    }
    void OnEnable() override
    {
        ++enables;
        Write("OnEnable");
    }
    void Start() override
    {
        ++starts;
        Write("Start");
        if (onStart)
            onStart(*this);
    }
    void FixedUpdate() override
    {
        ++fixedUpdates;
        Write("FixedUpdate");
        if (onFixedUpdate)
            onFixedUpdate(*this);
    }
    void Update() override
    {
        ++updates;
        Write("Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void LateUpdate() override
    {
        ++lateUpdates;
        Write("LateUpdate");
        if (onLateUpdate)
            onLateUpdate(*this);
    }
    void OnDisable() override
    {
        ++disables;
        Write("OnDisable");
    }
    void OnDestroy() override
    {
        ++destroys;
        Write("OnDestroy");
    }

    void Write(const std::string& call)
    {
        if (log)
            log->push_back((label.empty() ? gameObject().name : label) + ":" + call);
    }
};

// A new object holding one probe that logs into `log`. The probe's log is set before it wakes.
inline LifecycleProbe& MakeProbe(const std::string& name, CallLog& log, engine::Transform* parent = nullptr)
{
    engine::GameObject& go = engine::GameObject::Create(name, parent);
    return go.AddComponent<LifecycleProbe>(log);
}

// The entries of `log` that begin with the prefix (one object's calls, say).
inline CallLog Filter(const CallLog& log, const std::string& prefix)
{
    CallLog out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                 [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    return out;
}

} // namespace coretest
