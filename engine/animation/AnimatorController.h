#pragma once
#include "engine/animation/AnimationClip.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// A condition on one parameter: If / IfNot test a bool or a trigger; Greater, Less, Equals and NotEqual
// compare an int or a float with the threshold.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
    // Where the parameter was last found, and how many parameters there were then (-1: not looked up).
    mutable int foundAt = -1;
    mutable size_t foundAmong = 0;
};

struct AnimatorStateTransition {
    int destinationState = -1;
    std::vector<AnimatorCondition> conditions; // all must hold
    // With an exit time the transition waits until the source state's normalised time reaches it
    // (on each loop of a looping state).
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f; // crossfade, seconds
    // Any-state transitions only: may fire while already in the destination.
    bool canTransitionToSelf = false;

    AnimatorStateTransition& AddCondition(AnimatorConditionMode mode, std::string parameter, float threshold = 0.0f)
    {
        AnimatorCondition c;
        c.mode = mode;
        c.parameter = std::move(parameter);
        c.threshold = threshold;
        conditions.push_back(std::move(c));
        return *this;
    }
    AnimatorStateTransition& SetExitTime(float normalisedTime)
    {
        hasExitTime = true;
        exitTime = normalisedTime;
        return *this;
    }
    AnimatorStateTransition& SetDuration(float seconds)
    {
        duration = seconds;
        return *this;
    }
};

struct AnimatorState {
    std::string name;
    AnimationClipPtr clip; // may be null: the state poses nothing
    bool loop = true;
    float speed = 1.0f;
    std::vector<AnimatorStateTransition> transitions;
};

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// A state machine asset shared by the animators that use it: parameters, states with clips, and the
// transitions between them. The first state added is the default unless another is chosen.
class AnimatorController {
public:
    explicit AnimatorController(std::string name = "Controller") : controllerName(std::move(name)) {}

    const std::string& name() const { return controllerName; }

    void AddParameter(const std::string& name, AnimatorControllerParameterType type);
    void AddBool(const std::string& name, bool defaultValue = false);
    void AddInt(const std::string& name, int defaultValue = 0);
    void AddFloat(const std::string& name, float defaultValue = 0.0f);
    void AddTrigger(const std::string& name);

    // Returns the state's index.
    int AddState(const std::string& name, AnimationClipPtr clip = nullptr, bool loop = true, float speed = 1.0f);
    AnimatorStateTransition& AddTransition(int fromState, int toState);
    AnimatorStateTransition& AddTransition(const std::string& fromState, const std::string& toState);
    AnimatorStateTransition& AddAnyStateTransition(int toState);
    AnimatorStateTransition& AddAnyStateTransition(const std::string& toState);

    int defaultState = 0;
    void SetDefaultState(const std::string& name);

    int FindState(const std::string& name) const;
    int FindParameter(const std::string& name) const;
    // FindParameter for a condition's parameter, remembered on the condition: animators test their
    // conditions every frame.
    int FindParameter(const AnimatorCondition& condition) const;

    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions; // checked before the current state's

private:
    std::string controllerName;
};

using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

} // namespace engine
