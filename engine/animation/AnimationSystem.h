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
    // The registered items, and the list as it stood when the frame's pass began: copied only once it is
    // about to change during the pass (a clip may switch objects on and off, and with them the list).
    template <class T>
    struct Roll {
        std::vector<Ref<T>> list;
        std::vector<Ref<T>> asPassBegan;
        bool passing = false;
        bool copied = false;
    };
    template <class T> static void Add(Roll<T>& roll, T& item);
    template <class T> static void Remove(Roll<T>& roll, T& item);
    template <class T> static void BeforeChange(Roll<T>& roll);
    template <class T> static void Pass(Roll<T>& roll, float deltaTime);

    Engine& engine;
    Roll<Animator> animators;
    Roll<Animation> animations;
};

} // namespace engine
