#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

namespace {

template <class T>
void Add(std::vector<Ref<T>>& list, T& item)
{
    for (auto& r : list)
        if (r.get() == &item)
            return;
    list.emplace_back(&item);
}

template <class T>
void Remove(std::vector<Ref<T>>& list, T& item)
{
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.get() == &item; }),
               list.end());
}

} // namespace

AnimationSystem::AnimationSystem() : AnimationSystem(Engine::CurrentRef()) {}

AnimationSystem::AnimationSystem(Engine& e) : engine(e) {}

AnimationSystem& AnimationSystem::Get() { return Of(Engine::CurrentRef()); }

AnimationSystem& AnimationSystem::Of(Engine& e)
{
    if (AnimationSystem* s = e.GetSystem<AnimationSystem>())
        return *s;
    return e.AddSystem<AnimationSystem>(e);
}

void AnimationSystem::Register(Animator& animator) { Add(animators, animator); }
void AnimationSystem::Unregister(Animator& animator) { Remove(animators, animator); }
void AnimationSystem::Register(Animation& animation) { Add(animations, animation); }
void AnimationSystem::Unregister(Animation& animation) { Remove(animations, animation); }

void AnimationSystem::AfterLateUpdate() { Advance(engine.deltaTime()); }

void AnimationSystem::Advance(float deltaTime)
{
    // Copies: a clip may switch objects on and off, and with them the lists.
    animatorsNow.assign(animators.begin(), animators.end());
    for (auto& a : animatorsNow)
        if (Animator* animator = a.get(); animator && animator->isActiveAndEnabled())
            animator->Advance(deltaTime);
    animatorsNow.clear();
    animationsNow.assign(animations.begin(), animations.end());
    for (auto& a : animationsNow)
        if (Animation* animation = a.get(); animation && animation->isActiveAndEnabled())
            animation->Advance(deltaTime);
    animationsNow.clear();
}

} // namespace engine
