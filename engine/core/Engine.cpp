/*
 * Drives the game frame by frame and owns the game objects from creation to deletion. Frame
 * advances the clocks, runs input and the fixed steps that fit, then Start, Update, routines,
 * delayed calls, tweens, LateUpdate and rendering, and deletes queued objects last. New components
 * pass through WakeOrDefer and WakeComponent, which put behaviours in the phase lists and enable
 * them. The lists keep a life token beside each pointer, so dead entries can be skipped during a
 * frame and removed later by CompactLists.
 */
#include "engine/core/Engine.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Settings.h"
#include "engine/input/InputSystem.h"
#include "engine/timing/InvokeScheduler.h"
#include "engine/timing/RoutineScheduler.h"
#include "engine/timing/Tween.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {
thread_local Engine* currentEngine = nullptr;
} // namespace

Engine::Engine()
    : sceneManager(std::make_unique<SceneManager>(*this)), inputSystem(std::make_unique<InputSystem>()),
      routineScheduler(std::make_unique<RoutineScheduler>()), invokeScheduler(std::make_unique<InvokeScheduler>()),
      tweenManager(std::make_unique<TweenManager>()), settingsValues(std::make_unique<Settings>())
{
    // Remembered so that the destructor can make the earlier engine current again.
    previous = currentEngine;
    currentEngine = this;
}

Engine::~Engine()
{
    Engine* saved = currentEngine;
    // Hooks that run during the teardown must find this engine through Current().
    currentEngine = this;
    shuttingDown = true;
    tweenManager->CancelAll();
    routineScheduler->Clear();
    invokeScheduler->Clear();
    // Roots first; each takes its children with it.
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i] && !objects[i]->transform().parent())
            DestroyNow(*objects[i]);
    // Cleared again because the OnDisable and OnDestroy hooks above can start new routines.
    routineScheduler->Clear();
    // Lookups are emptied first, so GetSystem returns null instead of a half-destroyed system
    // while the systems go.
    systemsByType.clear();
    systemSlots.clear();
    while (!systems.empty())
        systems.pop_back(); // last added goes first
    currentEngine = saved == this ? previous : saved;
}

Engine* Engine::Current() { return currentEngine; }

Engine& Engine::CurrentRef()
{
    if (!currentEngine) {
        Debug::LogError("no engine is running");
        std::abort();
    }
    return *currentEngine;
}

float Engine::deltaTime() const { return fixedRunning ? fixedStep : scaledDelta; }

void Engine::SetTimeScale(float s) { scale = s < 0.0f ? 0.0f : s; }

// Zero or less turns fixed steps off; Frame then discards the accumulated time.
void Engine::SetFixedDeltaTime(float s) { fixedStep = s; }

GameObject& Engine::CreateGameObject(std::string name, Transform* parent)
{
    auto* go = new GameObject(*this, std::move(name));
    // Lets DestroyNow clear the object's slot without a search; CompactLists renumbers it when
    // slots move.
    go->engineIndex = objects.size();
    objects.push_back(go);
    if (parent) {
        go->transformComponent->SetParent(parent, false);
    } else {
        Scene* s = sceneManager->sceneBeingBuilt();
        go->ownerScene = s ? s : &sceneManager->GetActiveScene();
    }
    return *go;
}

void Engine::WakeOrDefer(Component& c)
{
    if (!c.gameObject().activeInHierarchy())
        return; // wakes when its object becomes active
    if (batchDepth > 0 && !c.awakeDone) {
        // The token tells EndBatch whether the component died before the batch closed.
        batchWake.push_back({&c, c.lifeToken()});
        return;
    }
    WakeComponent(c);
}

void Engine::WakeComponent(Component& c)
{
    if (c.destroyed)
        return;
    if (!c.awakeDone) {
        // Set before Awake so that a nested wake does not run it twice.
        c.awakeDone = true;
        if (auto* b = dynamic_cast<Behaviour*>(&c))
            RegisterBehaviour(*b);
        c.Awake();
    }
    // Checked after Awake, which may itself have disabled the component or deactivated its object.
    if (c.enabled && c.gameObject().activeInHierarchy() && !c.destroyed)
        c.SetEnabledState(true);
}

void Engine::EndBatch()
{
    if (--batchDepth > 0)
        return;
    // Awake and OnEnable run in creation order once the whole tree exists.
    while (!batchWake.empty()) {
        // Taken out before the loop, since an Awake may open a batch of its own and add to
        // batchWake.
        auto wake = std::move(batchWake);
        batchWake.clear();
        for (auto& w : wake)
            if (w.token->alive && w.component->gameObject().activeInHierarchy())
                WakeComponent(*w.component);
    }
}

// Which phases a class overrides is not known yet, so a behaviour joins all three lists. The empty
// base method sets its skip bit on the first call, and the behaviour then leaves that list. An
// override that calls the base version sets the bit too.
void Engine::RegisterBehaviour(Behaviour& b)
{
    if (b.registered)
        return;
    b.registered = true;
    behaviours.push_back({&b, b.lifeToken()});
    fixedUpdates.push_back(behaviours.back());
    updates.push_back(behaviours.back());
    lateUpdates.push_back(behaviours.back());
}

void Engine::QueueStart(Behaviour& b)
{
    if (!b.startDone)
        pendingStarts.push_back({&b, b.lifeToken()});
}

void Engine::RunPendingStarts()
{
    // Repeats because a Start can enable further behaviours, whose own Start then runs in this
    // same pass.
    while (!pendingStarts.empty()) {
        auto starts = std::move(pendingStarts);
        pendingStarts.clear();
        for (auto& s : starts) {
            // A behaviour disabled in the meantime is dropped here; SetEnabledState queues it
            // again when it is next enabled.
            if (!s.alive() || s.behaviour->startDone || !s.behaviour->isActiveAndEnabled())
                continue;
            s.behaviour->startDone = true;
            s.behaviour->Start();
        }
    }
}

template <class Call> void Engine::RunPhase(std::vector<Tracked>& list, unsigned char skips, Call call)
{
    const size_t count = list.size(); // those joining during the phase wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        Tracked& t = list[i];
        if (!t.alive() || (t.behaviour->skipped & skips)) {
            // Entries are only flagged, not erased, so the indexes of the running loop stay valid.
            listsDirty = true;
            continue;
        }
        // One enabled in the middle of a phase waits until its Start has run.
        if (t.behaviour->startDone && t.behaviour->isActiveAndEnabled()) {
            Behaviour* b = list[i].behaviour; // the call may grow the list
            call(*b);
            if (b->skipped & skips)
                listsDirty = true;
        }
    }
}

void Engine::Frame(double realDeltaTime)
{
    Engine* saved = currentEngine;
    currentEngine = this;
    frameRunning = true;
    ++frames;
    unscaledDelta = static_cast<float>(realDeltaTime);
    realTime += realDeltaTime;
    double scaled = realDeltaTime * static_cast<double>(scale);
    // The cap applies after scaling and to game time only: a 1 s hitch at scale 1 advances
    // gameTime by a third of a second but realTime by the full second.
    if (scaled > maximumDeltaTime)
        scaled = maximumDeltaTime;
    scaledDelta = static_cast<float>(scaled);
    gameTime += scaled;

    inputSystem->ProcessFrame(realTime);
    for (size_t i = 0; i < systems.size(); ++i) // a hook may add a system
        systems[i]->BeginFrame();

    // The remainder carries over: with a 0.02 step, a 0.05 s frame runs two steps and leaves 0.01,
    // so the next such frame starts from 0.06 and runs three.
    accumulator += scaled;
    if (fixedStep > 0.0f) {
        // A little slack so that float step lengths do not lose a step to rounding.
        double step = fixedStep;
        while (accumulator >= step * (1.0 - 1e-5)) {
            accumulator -= step;
            RunFixedStep();
            // A hook may have switched fixed steps off; a step of zero would never use up the
            // accumulator.
            if (fixedStep <= 0.0f)
                break;
            step = fixedStep;
        }
    } else {
        accumulator = 0.0;
    }

    RunPendingStarts();
    RunPhase(updates, Behaviour::kSkipsUpdate, [](Behaviour& b) { b.Update(); });
    routineScheduler->RunFramePhase();
    invokeScheduler->Run(gameTime);
    tweenManager->Update(scaled, realDeltaTime, frames);
    RunPhase(lateUpdates, Behaviour::kSkipsLateUpdate, [](Behaviour& b) { b.LateUpdate(); });
    for (size_t i = 0; i < systems.size(); ++i) // a hook may add a system
        systems[i]->AfterLateUpdate();
    for (size_t i = 0; i < systems.size(); ++i) // a hook may add a system
        systems[i]->Render();
    // Comes after rendering, so an object queued during Update still exists through LateUpdate and
    // Render.
    EndOfFrameDestruction();
    sceneManager->ProcessPending();
    CompactLists();
    Debug::Flush();
    frameRunning = false;
    currentEngine = saved;
}

void Engine::RunFixedStep()
{
    // While this is set, deltaTime() returns the fixed step instead of the frame's length.
    fixedRunning = true;
    fixedTimeNow += fixedStep;
    // Run for each step, so behaviours enabled in the previous step get Start before their first
    // FixedUpdate.
    RunPendingStarts();
    RunPhase(fixedUpdates, Behaviour::kSkipsFixedUpdate, [](Behaviour& b) { b.FixedUpdate(); });
    for (size_t i = 0; i < systems.size(); ++i) // a hook may add a system
        systems[i]->FixedStep(fixedStep);
    ++fixedSteps;
    routineScheduler->RunFixedPhase();
    fixedRunning = false;
}

void Engine::RunFrames(int n, double realDeltaTime)
{
    // A quit lets the current frame finish and prevents the next one.
    for (int i = 0; i < n && !quitRequested; ++i)
        Frame(realDeltaTime);
}

void Engine::Destroy(GameObject& object, float delay)
{
    if (!object.IsAlive())
        return;
    // Hides the object from the FindObject searches at once. With a positive delay it stays
    // findable until it is destroyed.
    if (delay <= 0.0f)
        object.destroyQueued = true;
    QueueDestroy({&object, object.lifeToken(), false, gameTime + (delay > 0.0f ? delay : 0.0f)});
}

void Engine::QueueDestroy(DelayedDestroy d)
{
    // An empty queue leaves an old time behind, so the new one replaces it; otherwise the earlier
    // wins, as 5 does over 7.
    destroyDue = destroyQueue.empty() ? d.when : std::min(destroyDue, d.when);
    destroyQueue.push_back(std::move(d));
}

void Engine::Destroy(Component& component, float delay)
{
    if (!component.IsAlive())
        return;
    if (dynamic_cast<Transform*>(&component)) {
        Debug::LogWarning("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    QueueDestroy({&component, component.lifeToken(), true, gameTime + (delay > 0.0f ? delay : 0.0f)});
}

void Engine::DestroyImmediate(GameObject& object)
{
    if (!object.IsAlive())
        return;
    DestroyNow(object);
    // During a frame the lists may be in the middle of a loop, so compaction is left to the end of
    // Frame.
    if (!frameRunning)
        CompactLists();
}

void Engine::MoveToPersistentScene(GameObject& root)
{
    root.ownerScene = &sceneManager->persistentScene();
}

void Engine::EndOfFrameDestruction()
{
    if (destroyQueue.empty() || destroyDue > gameTime + timerSlack)
        return;
    // Moved out because OnDestroy may queue more; those wait for a later frame. Entries not yet
    // due go back through QueueDestroy, which also works out destroyDue afresh.
    auto queue = std::move(destroyQueue);
    destroyQueue.clear();
    for (auto& d : queue) {
        // Already gone, for example with its parent or through a second Destroy call.
        if (!d.token->alive)
            continue;
        if (d.when > gameTime + timerSlack) {
            QueueDestroy(std::move(d));
            continue;
        }
        if (d.isComponent)
            DestroyComponentNow(*static_cast<Component*>(d.target));
        else
            DestroyNow(*static_cast<GameObject*>(d.target));
    }
}

void Engine::DestroyComponentNow(Component& c)
{
    if (c.destroyed)
        return;
    // The order matters: OnDisable, then routines and delayed calls stop, then OnDestroy, which
    // only components that had their Awake receive.
    c.SetEnabledState(false);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        routineScheduler->StopAll(*b);
        invokeScheduler->CancelAll(*b);
    }
    if (c.awakeDone)
        c.OnDestroy();
    c.destroyed = true;
    c.MarkDead();
    GameObject& go = c.gameObject();
    auto it = std::find_if(go.components.begin(), go.components.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it != go.components.end()) {
        // Must precede the erase, which frees the component; c is not usable after it.
        if (dynamic_cast<Behaviour*>(&c))
            --go.behaviourCount;
        go.components.erase(it);
    }
    listsDirty = true;
}

void Engine::DestroyNow(GameObject& go)
{
    if (!go.IsAlive())
        return;
    go.destroyQueued = true;
    // A copy, because each child removes itself from the original list as it is destroyed.
    auto kids = go.transformComponent->children;
    for (Transform* child : kids)
        DestroyNow(child->gameObject());
    for (auto& c : go.components) {
        if (c->destroyed)
            continue;
        // Every component is disabled before the first OnDestroy below, so those hooks run with
        // the whole object switched off.
        c->SetEnabledState(false);
        // Most objects (a shatter's fragments, scenery) hold no behaviour: no cast, no scheduler search.
        if (go.behaviourCount == 0)
            continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            routineScheduler->StopAll(*b);
            invokeScheduler->CancelAll(*b);
        }
    }
    for (auto& c : go.components)
        if (!c->destroyed && c->awakeDone)
            c->OnDestroy();
    // Systems are told while the object and its components are still intact.
    for (auto& s : systems)
        s->OnObjectDestroyed(go);
    tweenManager->Cancel(go);
    if (Transform* parent = go.transformComponent->parent()) {
        // A tree goes child by child in order, so the one leaving is nearly always the first.
        auto& siblings = parent->children;
        auto it = std::find(siblings.begin(), siblings.end(), go.transformComponent.get());
        if (it != siblings.end())
            siblings.erase(it);
        go.transformComponent->parentTransform = nullptr;
        Transform::Reparented();
    }
    // Tokens must read dead before the delete, as the phase lists and queues may still hold
    // pointers to these components.
    for (auto& c : go.components) {
        c->destroyed = true;
        c->MarkDead();
    }
    go.transformComponent->MarkDead();
    go.MarkDead();
    // The slot is emptied rather than erased, so other objects' engineIndex values and running
    // loops stay correct.
    objects[go.engineIndex] = nullptr;
    listsDirty = true;
    delete &go;
}

void Engine::CompactLists()
{
    if (!listsDirty)
        return;
    listsDirty = false;
    objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
    // Erasing shifted the later objects down, and DestroyNow relies on engineIndex matching the
    // position.
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i]->engineIndex = i;
    behaviours.erase(std::remove_if(behaviours.begin(), behaviours.end(), [](const Tracked& t) { return !t.alive(); }),
                     behaviours.end());
    auto prune = [](std::vector<Tracked>& list, unsigned char skips) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [skips](const Tracked& t) { return !t.alive() || (t.behaviour->skipped & skips); }),
                   list.end());
    };
    prune(fixedUpdates, Behaviour::kSkipsFixedUpdate);
    prune(updates, Behaviour::kSkipsUpdate);
    prune(lateUpdates, Behaviour::kSkipsLateUpdate);
}

// Reaches every living behaviour that has been woken, even a disabled one. Those registered by a
// handler during the loop are left out, and indexing survives the list growing.
void Engine::SetApplicationPaused(bool paused)
{
    size_t count = behaviours.size();
    for (size_t i = 0; i < count; ++i)
        if (behaviours[i].alive())
            behaviours[i].behaviour->OnApplicationPause(paused);
}

} // namespace engine
