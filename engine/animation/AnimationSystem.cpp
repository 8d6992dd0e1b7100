/*
 * Holds the enabled animators and animations in two lists and advances them after LateUpdate,
 * animators first. Components enter on enable and leave on disable, which can happen in the middle
 * of a pass. Pass and BeforeChange work together so that the walk still follows the list as it
 * stood at the start.
 */
#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

AnimationSystem::AnimationSystem() : AnimationSystem(Engine::CurrentRef()) {}

AnimationSystem::AnimationSystem(Engine& e) : engine(e) {}

AnimationSystem& AnimationSystem::Get() { return Of(Engine::CurrentRef()); }

AnimationSystem& AnimationSystem::Of(Engine& e)
{
    if (AnimationSystem* s = e.GetSystem<AnimationSystem>())
        return *s;
    return e.AddSystem<AnimationSystem>(e);
}

template <class T> void AnimationSystem::BeforeChange(Roll<T>& roll)
{
    // Has to run before an edit of the list. The first edit in a pass saves the old list; later
    // ones must not overwrite that copy.
    if (roll.passing && !roll.copied) {
        roll.asPassBegan = roll.list;
        roll.copied = true;
    }
}

template <class T> void AnimationSystem::Add(Roll<T>& roll, T& item)
{
    for (auto& r : roll.list)
        if (r.get() == &item)
            return;
    BeforeChange(roll);
    roll.list.emplace_back(&item);
}

template <class T> void AnimationSystem::Remove(Roll<T>& roll, T& item)
{
    BeforeChange(roll);
    auto& list = roll.list;
    // Sweeps out references whose object is gone along with the item.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.get() == &item; }),
               list.end());
}

template <class T> void AnimationSystem::Pass(Roll<T>& roll, float deltaTime)
{
    if (roll.passing) { // moved on from inside a pass: walk a copy of its own
        const auto copy = roll.list;
        for (auto& r : copy)
            if (T* item = r.get(); item && item->isActiveAndEnabled())
                item->Advance(deltaTime);
        return;
    }
    roll.passing = true;
    roll.copied = false;
    const size_t count = roll.list.size();
    // The copy has the same order and length as the list had, so i and count stay right when the
    // loop changes over to it. If item 0 removes item 1, item 2 is still found at index 2. Items
    // added during the pass wait for the next one.
    for (size_t i = 0; i < count; ++i)
        if (T* item = (roll.copied ? roll.asPassBegan[i] : roll.list[i]).get(); item && item->isActiveAndEnabled())
            item->Advance(deltaTime);
    roll.passing = false;
    roll.copied = false;
    roll.asPassBegan.clear();
}

void AnimationSystem::Register(Animator& animator) { Add(animators, animator); }
void AnimationSystem::Unregister(Animator& animator) { Remove(animators, animator); }
void AnimationSystem::Register(Animation& animation) { Add(animations, animation); }
void AnimationSystem::Unregister(Animation& animation) { Remove(animations, animation); }

void AnimationSystem::AfterLateUpdate() { Advance(engine.deltaTime()); }

void AnimationSystem::Advance(float deltaTime)
{
    Pass(animators, deltaTime);
    Pass(animations, deltaTime);
}

} // namespace engine
