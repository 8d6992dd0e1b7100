#pragma once
#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {

// Runs an animator controller on the object tree below it. Advances once a frame after the
// LateUpdates with the scaled frame time (frozen while time is). Switching it off leaves the
// pose where it is (ragdolls take over); switching it on again starts from the default state with
// the parameters at their defaults.
class Animator final : public Component {
public:
    AnimatorControllerPtr runtimeAnimatorController;
    float speed = 1.0f;

    void SetController(AnimatorControllerPtr controller);

    // Unknown names are ignored (and read as 0 / false).
    void SetBool(const std::string& name, bool value);
    void SetInteger(const std::string& name, int value);
    void SetFloat(const std::string& name, float value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    // A trigger set and not yet consumed by a transition.
    bool GetTrigger(const std::string& name) const;

    // Jumps to a state at a normalised time, no crossfade.
    void Play(const std::string& stateName, float normalizedTime = 0.0f);

    const std::string& currentStateName() const;
    int currentState() const { return currentStateName().empty() ? -1 : state; }
    bool IsInState(const std::string& name) const { return currentStateName() == name; }
    // Time in the current state over its clip's length (grows past 1 while it loops or holds).
    float normalizedTime() const;
    bool IsInTransition() const { return next >= 0; }

    // Moves the state machine on by deltaTime seconds and poses the tree. The animation system calls it.
    void Advance(float deltaTime);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    void Initialise();
    bool Ready();
    Value* Param(const std::string& name, AnimatorControllerParameterType type);
    const Value* Param(const std::string& name) const;
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    void ConsumeTriggers(const AnimatorStateTransition& t);
    const AnimatorStateTransition* FindTransition(float previousNormalised) const;
    float ClipLength(int s) const;
    void Pose();

    const AnimatorController* bound = nullptr;
    std::vector<Value> values;
    int state = -1;
    float stateTime = 0.0f; // seconds in the current state, speed applied
    int next = -1;          // crossfading into this state
    float nextTime = 0.0f;
    float fadeTime = 0.0f;
    float fadeLength = 0.0f;
    AnimationClip::Binding bindings[2]; // of the clips playing and fading in
};

} // namespace engine
