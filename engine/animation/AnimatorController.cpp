/*
 * Builds the tables of a state machine and finds their entries by name. States and parameters are
 * referred to by their index, by transitions as well as by animators, so the functions here only
 * append and leave existing indices valid. Lookups return -1 for an unknown name, and for a
 * repeated state name the earliest entry wins.
 */
#include "engine/animation/AnimatorController.h"

namespace engine {

void AnimatorController::AddParameter(const std::string& name, AnimatorControllerParameterType type)
{
    // A name keeps the type it was first added with. Adding it again through AddBool, AddInt or
    // AddFloat can only set that call's own default.
    if (FindParameter(name) >= 0)
        return;
    AnimatorControllerParameter p;
    p.name = name;
    p.type = type;
    parameters.push_back(p);
}

void AnimatorController::AddBool(const std::string& name, bool defaultValue)
{
    AddParameter(name, AnimatorControllerParameterType::Bool);
    // The lookup cannot fail, as AddParameter has either found the name or just added it.
    parameters[static_cast<size_t>(FindParameter(name))].defaultBool = defaultValue;
}

void AnimatorController::AddInt(const std::string& name, int defaultValue)
{
    AddParameter(name, AnimatorControllerParameterType::Int);
    parameters[static_cast<size_t>(FindParameter(name))].defaultInt = defaultValue;
}

void AnimatorController::AddFloat(const std::string& name, float defaultValue)
{
    AddParameter(name, AnimatorControllerParameterType::Float);
    parameters[static_cast<size_t>(FindParameter(name))].defaultFloat = defaultValue;
}

void AnimatorController::AddTrigger(const std::string& name) { AddParameter(name, AnimatorControllerParameterType::Trigger); }

int AnimatorController::AddState(const std::string& name, AnimationClipPtr clip, bool loop, float speed)
{
    AnimatorState s;
    s.name = name;
    s.clip = std::move(clip);
    s.loop = loop;
    s.speed = speed;
    states.push_back(std::move(s));
    return static_cast<int>(states.size()) - 1;
}

AnimatorStateTransition& AnimatorController::AddTransition(int fromState, int toState)
{
    AnimatorStateTransition t;
    t.destinationState = toState;
    // An unknown starting state throws: -1 turns into a huge index that at() rejects. An unknown
    // destination is stored as -1, and the animator passes over it.
    auto& list = states.at(static_cast<size_t>(fromState)).transitions;
    list.push_back(t);
    // The caller fills in conditions and timing through this reference, and should do so before
    // adding another transition here, which may move the list.
    return list.back();
}

AnimatorStateTransition& AnimatorController::AddTransition(const std::string& fromState, const std::string& toState)
{
    return AddTransition(FindState(fromState), FindState(toState));
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(int toState)
{
    AnimatorStateTransition t;
    t.destinationState = toState;
    anyStateTransitions.push_back(t);
    return anyStateTransitions.back();
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(const std::string& toState)
{
    return AddAnyStateTransition(FindState(toState));
}

void AnimatorController::SetDefaultState(const std::string& name)
{
    int s = FindState(name);
    // An unknown name leaves the default state as it was.
    if (s >= 0)
        defaultState = s;
}

int AnimatorController::FindState(const std::string& name) const
{
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(const std::string& name) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(const AnimatorCondition& condition) const
{
    const int at = condition.foundAt;
    // With foundAt 2 and foundAmong 5, the index is reused while there are still five parameters
    // and the one at 2 bears the name. The equal count also keeps the index in range, so a hit
    // costs one string comparison.
    if (at >= 0 && condition.foundAmong == parameters.size() && parameters[static_cast<size_t>(at)].name == condition.parameter)
        return at;
    // Writes into the condition even though it is const, so animators sharing a controller share
    // this cache. A miss is stored as -1 and searched for again next time.
    condition.foundAt = FindParameter(condition.parameter);
    condition.foundAmong = parameters.size();
    return condition.foundAt;
}

} // namespace engine
