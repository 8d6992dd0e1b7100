#pragma once
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class Animation;
class Animator;
class Engine;

// Advances every enabled animator and animation once a frame, after the LateUpdates, in scaled time.
class AnimationSystem final : public EngineSystem {
public:
    AnimationSystem();
    explicit AnimationSystem(Engine& engine);
    static AnimationSystem& Get();
    // The engine's system, created on first use.
    static AnimationSystem& Of(Engine& engine);

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    void Register(Animation& animation);
    void Unregister(Animation& animation);

    void AfterLateUpdate() override;
    // Moves everything on by deltaTime (what AfterLateUpdate does with the frame's time).
    void Advance(float deltaTime);

private:
    Engine& engine;
    std::vector<Ref<Animator>> animators;
    std::vector<Ref<Animation>> animations;
    // This frame's lists, kept between frames so the copies need no allocation.
    std::vector<Ref<Animator>> animatorsNow;
    std::vector<Ref<Animation>> animationsNow;
};

} // namespace engine
