/*
 * Runs the state machine of a shared controller and keeps only the parameter values, the clocks
 * and the current states here. Each Advance moves the clocks, then either carries on a crossfade
 * or looks for one transition to take, and ends by posing the tree. Parameter access, Play and
 * Advance go through Ready first, so a controller assigned straight to the public field is bound
 * at its next use, which resets all of this state.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <cmath>

namespace engine {

namespace {
// Lives outside the function because currentStateName returns a reference.
const std::string kNoState;
using Type = AnimatorControllerParameterType;
} // namespace

void Animator::SetController(AnimatorControllerPtr controller)
{
    runtimeAnimatorController = std::move(controller);
    Initialise();
}

void Animator::Initialise()
{
    // A plain pointer that owns nothing; runtimeAnimatorController keeps the controller alive.
    bound = runtimeAnimatorController.get();
    values.clear();
    state = -1;
    next = -1;
    stateTime = nextTime = fadeTime = fadeLength = 0.0f;
    if (!bound)
        return;
    // values[i] belongs to bound->parameters[i]. The list is filled only here, so a controller
    // needs all its parameters before it is bound.
    for (const auto& p : bound->parameters) {
        Value v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        values.push_back(v);
    }
    // A default index out of range falls back to state 0. Without states, state stays -1 and Ready
    // reports false.
    if (!bound->states.empty())
        state = bound->defaultState >= 0 && bound->defaultState < static_cast<int>(bound->states.size())
                    ? bound->defaultState
                    : 0;
}

bool Animator::Ready()
{
    if (runtimeAnimatorController.get() != bound)
        Initialise();
    return bound && state >= 0;
}

Animator::Value* Animator::Param(const std::string& name, AnimatorControllerParameterType type)
{
    // Called for the binding alone. Its result is ignored because a controller without states
    // still has parameters to set.
    Ready();
    if (!bound)
        return nullptr;
    int i = bound->FindParameter(name);
    // A setter of the wrong kind changes nothing: SetBool on a trigger is ignored just like an
    // unknown name.
    if (i < 0 || bound->parameters[static_cast<size_t>(i)].type != type)
        return nullptr;
    return &values[static_cast<size_t>(i)];
}

const Animator::Value* Animator::Param(const std::string& name) const
{
    // Binding a newly assigned controller does not change what the animator reads as.
    const_cast<Animator*>(this)->Ready();
    if (!bound)
        return nullptr;
    int i = bound->FindParameter(name);
    // The type is not checked here, so a getter reads its own field of any parameter. GetTrigger
    // relies on this when it goes through GetBool.
    return i < 0 ? nullptr : &values[static_cast<size_t>(i)];
}

void Animator::SetBool(const std::string& name, bool value)
{
    if (Value* v = Param(name, Type::Bool))
        v->b = value;
}

void Animator::SetInteger(const std::string& name, int value)
{
    if (Value* v = Param(name, Type::Int))
        v->i = value;
}

void Animator::SetFloat(const std::string& name, float value)
{
    if (Value* v = Param(name, Type::Float))
        v->f = value;
}

void Animator::SetTrigger(const std::string& name)
{
    if (Value* v = Param(name, Type::Trigger))
        v->b = true;
}

void Animator::ResetTrigger(const std::string& name)
{
    if (Value* v = Param(name, Type::Trigger))
        v->b = false;
}

bool Animator::GetBool(const std::string& name) const
{
    const Value* v = Param(name);
    return v && v->b;
}

int Animator::GetInteger(const std::string& name) const
{
    const Value* v = Param(name);
    return v ? v->i : 0;
}

float Animator::GetFloat(const std::string& name) const
{
    const Value* v = Param(name);
    return v ? v->f : 0.0f;
}

bool Animator::GetTrigger(const std::string& name) const { return GetBool(name); }

void Animator::Play(const std::string& stateName, float normalizedTimeAt)
{
    if (!Ready())
        return;
    int s = bound->FindState(stateName);
    if (s < 0)
        return;
    state = s;
    // Drops a running crossfade; parameters and waiting triggers stay as they are.
    next = -1;
    // Normalised time counts in clip lengths: 0.5 in a 4 s clip starts at 2 s. The pose is written
    // at once, not at the next Advance.
    stateTime = normalizedTimeAt * ClipLength(s);
    Pose();
}

const std::string& Animator::currentStateName() const
{
    const_cast<Animator*>(this)->Ready();
    if (!bound || state < 0)
        return kNoState;
    return bound->states[static_cast<size_t>(state)].name;
}

float Animator::ClipLength(int s) const
{
    const AnimatorState& st = bound->states[static_cast<size_t>(s)];
    float len = st.clip ? st.clip->length() : 0.0f;
    return len > 0.0f ? len : 1.0f; // a state without motion counts a one-second cycle
}

float Animator::normalizedTime() const
{
    const_cast<Animator*>(this)->Ready();
    if (!bound || state < 0)
        return 0.0f;
    return stateTime / ClipLength(state);
}

bool Animator::ConditionsHold(const AnimatorStateTransition& t) const
{
    for (const AnimatorCondition& c : t.conditions) {
        int i = bound->FindParameter(c);
        // An unknown parameter fails the whole transition, whatever the mode, NotEqual and IfNot
        // included.
        if (i < 0)
            return false;
        const Value& v = values[static_cast<size_t>(i)];
        Type type = bound->parameters[static_cast<size_t>(i)].type;
        // Integers are compared as floats against the threshold. If and IfNot read b instead,
        // where triggers are kept as well.
        float number = type == Type::Float ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If: ok = v.b; break;
        case AnimatorConditionMode::IfNot: ok = !v.b; break;
        case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
        case AnimatorConditionMode::Less: ok = number < c.threshold; break;
        case AnimatorConditionMode::Equals: ok = number == c.threshold; break;
        case AnimatorConditionMode::NotEqual: ok = number != c.threshold; break;
        }
        if (!ok)
            return false;
    }
    // A transition without conditions gets here directly and then depends on its exit time alone.
    return true;
}

void Animator::ConsumeTriggers(const AnimatorStateTransition& t)
{
    for (const AnimatorCondition& c : t.conditions) {
        int i = bound->FindParameter(c);
        if (i >= 0 && bound->parameters[static_cast<size_t>(i)].type == Type::Trigger)
            values[static_cast<size_t>(i)].b = false;
    }
}

// The pointer leads into the controller's own lists, so it is good only while those are left
// alone; Advance uses it at once.
const AnimatorStateTransition* Animator::FindTransition(float previousNormalised) const
{
    float now = normalizedTime();
    bool loop = bound->states[static_cast<size_t>(state)].loop;
    auto exitReached = [&](const AnimatorStateTransition& t) {
        if (!t.hasExitTime)
            return true;
        // An exit time of 1 or more counts total cycles and stays reached once passed. Below 1, a
        // looping state must cross it in this step: with 0.75, going from 1.7 to 1.8 lifts the
        // floor of time minus exit from 0 to 1, while 1.8 to 1.9 does not.
        if (!loop || t.exitTime >= 1.0f)
            return now >= t.exitTime;
        // A looping state reaches a fractional exit time once per cycle.
        return std::floor(now - t.exitTime) > std::floor(previousNormalised - t.exitTime) ||
               (previousNormalised <= t.exitTime && now >= t.exitTime);
    };
    // Transitions added by name hold -1 when the state was not found; this keeps them from being
    // used as an index.
    auto valid = [&](const AnimatorStateTransition& t) {
        return t.destinationState >= 0 && t.destinationState < static_cast<int>(bound->states.size());
    };
    // Any-state transitions come before the state's own, and within each list the first that fits
    // wins, so the order of adding is the priority.
    for (const auto& t : bound->anyStateTransitions) {
        if (!valid(t) || (t.destinationState == state && !t.canTransitionToSelf))
            continue;
        if (ConditionsHold(t) && exitReached(t))
            return &t;
    }
    for (const auto& t : bound->states[static_cast<size_t>(state)].transitions)
        if (valid(t) && ConditionsHold(t) && exitReached(t))
            return &t;
    return nullptr;
}

void Animator::Advance(float deltaTime)
{
    if (!Ready())
        return;
    float d = deltaTime * speed;
    // Read before the clock moves, as FindTransition needs both ends of the step to see an exit
    // time crossed.
    float before = normalizedTime();
    stateTime += d * bound->states[static_cast<size_t>(state)].speed;
    // No transition is looked for during a crossfade, so a trigger set meanwhile waits until the
    // fade is over.
    if (next >= 0) {
        nextTime += d * bound->states[static_cast<size_t>(next)].speed;
        // The fade ignores the speeds of the states. With d at 0.2 and a state speed of 0.5, the
        // clock moves 0.1 and the fade 0.2.
        fadeTime += d;
        if (fadeTime >= fadeLength) {
            state = next;
            // The clock of the incoming state is carried over, so its motion goes on without a
            // jump.
            stateTime = nextTime;
            next = -1;
        }
    } else if (const AnimatorStateTransition* t = FindTransition(before)) {
        // Clears only the triggers this transition asked for; others stay set for later.
        ConsumeTriggers(*t);
        if (t->duration > 0.0f) {
            next = t->destinationState;
            nextTime = 0.0f;
            fadeTime = 0.0f;
            fadeLength = t->duration;
        } else {
            state = t->destinationState;
            stateTime = 0.0f;
        }
    }
    Pose();
}

void Animator::Pose()
{
    auto clipTime = [this](int s, float seconds) {
        const AnimatorState& st = bound->states[static_cast<size_t>(s)];
        float len = st.clip ? st.clip->length() : 0.0f;
        if (len <= 0.0f)
            return 0.0f;
        if (st.loop) {
            // fmod keeps the sign, so a clock running backwards needs the shift: -0.5 in a 2 s
            // clip becomes 1.5. A clock that does not loop may overrun, since the clip clamps it
            // when sampling.
            float t = std::fmod(seconds, len);
            return t < 0 ? t + len : t;
        }
        return seconds;
    };
    GameObject& root = gameObject();
    const AnimatorState& current = bound->states[static_cast<size_t>(state)];
    const AnimationClip* fadingIn = next >= 0 ? bound->states[static_cast<size_t>(next)].clip.get() : nullptr;
    // A clip keeps its binding while it plays or fades in; a new one takes the binding the other clip is not using.
    auto bindingFor = [&](const AnimationClip* clip, const AnimationClip* other) -> AnimationClip::Binding& {
        // After a fade from A to B, B keeps its slot as the current clip, and a fade on to C takes
        // over the slot of A. The cached lookups of B survive the change of role.
        for (auto& b : bindings)
            if (b.clip == clip)
                return b;
        return bindings[0].clip == other ? bindings[1] : bindings[0];
    };
    // The order matters: the current clip is laid down at full weight, then the incoming one is
    // blended over it. At 0.1 s of a 0.4 s fade that weight is 0.25.
    if (current.clip)
        current.clip->SampleBlended(root, clipTime(state, stateTime), 1.0f, bindingFor(current.clip.get(), fadingIn));
    if (fadingIn)
        fadingIn->SampleBlended(root, clipTime(next, nextTime), fadeLength > 0 ? fadeTime / fadeLength : 1.0f,
                                bindingFor(fadingIn, current.clip.get()));
}

void Animator::Awake() { Initialise(); }

void Animator::OnEnable()
{
    // Like a fresh start: the default state, the parameters at their defaults.
    Initialise();
    AnimationSystem::Of(gameObject().engine()).Register(*this);
}

void Animator::OnDisable()
{
    // Asks with GetSystem and not Of, which would create a system just to leave it.
    if (AnimationSystem* s = gameObject().engine().GetSystem<AnimationSystem>())
        s->Unregister(*this);
}

} // namespace engine
