#pragma once
#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"
#include "engine/timing/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class Behaviour;
class Component;
class GameObject;
class InputSystem;
class InvokeScheduler;
class Object;
class PrefsStore;
class RoutineScheduler;
class SceneManager;
class Settings;
class TweenManager;

// The one context of the running engine: objects, clocks, the frame loop and its services.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that this thread runs (the most recently created one still alive).
    static Engine* Current();
    static Engine& CurrentRef();

    // Runs one frame that took realDeltaTime seconds of real time.
    void Frame(double realDeltaTime);
    // Headless: n frames of a fixed length, as fast as they go. Stops early when a quit was asked for.
    void RunFrames(int frames, double realDeltaTime);
    bool inFrame() const { return frameRunning; }

    // Clocks (the Time class reads these).
    float deltaTime() const;
    float unscaledDeltaTime() const { return unscaledDelta; }
    double clockTime() const { return gameTime; }
    double clockUnscaledTime() const { return realTime; }
    double clockFixedTime() const { return fixedTimeNow; }
    float timeScale() const { return scale; }
    void SetTimeScale(float s);
    float fixedDeltaTime() const { return fixedStep; }
    void SetFixedDeltaTime(float s);
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount() const { return frames; }
    std::uint64_t fixedStepCount() const { return fixedSteps; }
    bool inFixedStep() const { return fixedRunning; }

    // Objects.
    GameObject& CreateGameObject(std::string name, class Transform* parent = nullptr);
    void Destroy(GameObject& object, float delay = 0.0f);
    void Destroy(Component& component, float delay = 0.0f);
    // Destroys at once (scene unloads, engine shutdown).
    void DestroyImmediate(GameObject& object);
    // Kept across single loads.
    void MoveToPersistentScene(GameObject& root);
    const std::vector<GameObject*>& allObjects() const { return objects; }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;

    // Wake-up batches: while one is open, Awake/OnEnable of new components wait for its end.
    void BeginBatch() { ++batchDepth; }
    void EndBatch();

    // Services.
    SceneManager& scenes() { return *sceneManager; }
    InputSystem& input() { return *inputSystem; }
    RoutineScheduler& routines() { return *routineScheduler; }
    InvokeScheduler& invokes() { return *invokeScheduler; }
    TweenManager& tweens() { return *tweenManager; }
    // The preference store is owned by the program; the engine only hands it out.
    PrefsStore* prefs() const { return prefsStore; }
    void SetPrefs(PrefsStore* store) { prefsStore = store; }
    // The settings file's values; empty until the program loads one.
    Settings& settings() { return *settingsValues; }

    // Systems (physics, renderer, camera rig, audio) join the frame; one per type.
    template <class T>
    T* GetSystem() const
    {
        // Looked up many times a frame: a scan of a few type pointers before hashing the type's name.
        const std::type_info* type = &typeid(T);
        for (const SystemSlot& slot : systemSlots)
            if (slot.type == type)
                return static_cast<T*>(slot.system);
        auto it = systemsByType.find(std::type_index(*type));
        if (it == systemsByType.end())
            return nullptr;
        systemSlots.push_back({type, it->second});
        return static_cast<T*>(it->second);
    }
    template <class T, class... Args>
    T& AddSystem(Args&&... args)
    {
        auto sys = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *sys;
        systemsByType[std::type_index(typeid(T))] = sys.get();
        std::erase_if(systemSlots, [](const SystemSlot& slot) { return *slot.type == typeid(T); });
        systems.push_back(std::move(sys));
        return ref;
    }
    template <class T>
    T& GetOrAddSystem()
    {
        if (T* s = GetSystem<T>())
            return *s;
        return AddSystem<T>();
    }

    void SetApplicationPaused(bool paused);
    void Quit() { quitRequested = true; }
    bool quitting() const { return quitRequested; }

    // Components call these as their state changes.
    void RegisterBehaviour(Behaviour& b);
    void QueueStart(Behaviour& b);

private:
    friend class GameObject;
    friend class SceneManager;
    void RunPendingStarts();
    void RunFixedStep();
    void EndOfFrameDestruction();
    struct DelayedDestroy;
    void QueueDestroy(DelayedDestroy d);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void WakeComponent(Component& c);
    void WakeOrDefer(Component& c);
    void CompactLists();

    std::vector<std::unique_ptr<EngineSystem>> systems;
    std::unordered_map<std::type_index, EngineSystem*> systemsByType;
    struct SystemSlot {
        const std::type_info* type;
        EngineSystem* system;
    };
    mutable std::vector<SystemSlot> systemSlots;
    std::unique_ptr<SceneManager> sceneManager;
    std::unique_ptr<InputSystem> inputSystem;
    std::unique_ptr<RoutineScheduler> routineScheduler;
    std::unique_ptr<InvokeScheduler> invokeScheduler;
    std::unique_ptr<TweenManager> tweenManager;
    PrefsStore* prefsStore = nullptr;
    std::unique_ptr<Settings> settingsValues;
    Engine* previous = nullptr;

    std::vector<GameObject*> objects; // owned: deleted by DestroyNow
    struct Tracked {
        Behaviour* behaviour;
        std::shared_ptr<LifeToken> token;
        bool alive() const { return token->alive; }
    };
    struct TrackedComponent {
        Component* component;
        std::shared_ptr<LifeToken> token;
    };
    std::vector<Tracked> behaviours;
    // The behaviours of each phase of the frame: one whose class leaves a phase empty drops out of its list.
    std::vector<Tracked> fixedUpdates, updates, lateUpdates;
    // Calls one phase's method of every behaviour in its list as the phase began, dropping the dead and those
    // that turn out to have none.
    template <class Call> void RunPhase(std::vector<Tracked>& list, unsigned char skips, Call call);
    std::vector<Tracked> pendingStarts;
    std::vector<TrackedComponent> batchWake;
    struct DelayedDestroy {
        Object* target;
        std::shared_ptr<LifeToken> token;
        bool isComponent;
        double when;
    };
    std::vector<DelayedDestroy> destroyQueue;
    // The earliest of the queue's times: a shatter's fragments wait 2 s, and the frames before are spared
    // a look over all of them.
    double destroyDue = 0.0;
    int batchDepth = 0;
    bool listsDirty = false;

    double gameTime = 0.0;
    double realTime = 0.0;
    double fixedTimeNow = 0.0;
    double accumulator = 0.0;
    float scaledDelta = 0.0f;
    float unscaledDelta = 0.0f;
    float scale = 1.0f;
    float fixedStep = 0.02f;
    int frames = 0;
    std::uint64_t fixedSteps = 0;
    bool frameRunning = false;
    bool fixedRunning = false;
    bool quitRequested = false;
    bool shuttingDown = false;
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const
{
    std::vector<T*> out;
    for (GameObject* go : objects) {
        if (!go || go->destroyQueued || (!includeInactive && !go->activeInHierarchy()))
            continue;
        for (auto& c : go->allComponents())
            if (auto* t = ComponentAs<T>(c.get()))
                out.push_back(t);
    }
    return out;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const
{
    for (GameObject* go : objects) {
        if (!go || go->destroyQueued || (!includeInactive && !go->activeInHierarchy()))
            continue;
        for (auto& c : go->allComponents())
            if (auto* t = ComponentAs<T>(c.get()))
                return t;
    }
    return nullptr;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false)
{
    return Engine::CurrentRef().FindObjectOfType<T>(includeInactive);
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false)
{
    return Engine::CurrentRef().FindObjectsOfType<T>(includeInactive);
}

} // namespace engine
