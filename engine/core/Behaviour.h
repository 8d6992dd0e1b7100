#pragma once
#include "engine/core/Component.h"
#include "engine/timing/Routine.h"

#include <functional>
#include <string>

namespace engine {

class Collider;
struct Collision;

// A component that takes part in the frame: the engine calls what a subclass overrides.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    virtual void Start() {}
    // The empty versions note that the class has none of its own: the engine stops calling them.
    virtual void FixedUpdate() { skipped |= kSkipsFixedUpdate; }
    virtual void Update() { skipped |= kSkipsUpdate; }
    virtual void LateUpdate() { skipped |= kSkipsLateUpdate; }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnApplicationPause(bool) {}

    // Runs the routine up to its first wait now; it then belongs to this behaviour.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Named delayed calls, counted in scaled time.
    void Invoke(const std::string& name, float delay, std::function<void()> call);
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    bool started() const { return startDone; }

private:
    friend class Engine;
    static constexpr unsigned char kSkipsFixedUpdate = 1, kSkipsUpdate = 2, kSkipsLateUpdate = 4;
    unsigned char skipped = 0;
    bool startDone = false;
    bool registered = false;
};

} // namespace engine
