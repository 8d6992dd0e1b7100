/*
 * Loads and unloads scenes, at once when the engine is between frames and through a queue when it
 * is inside one. The public calls check the request and either act or add to pending;
 * ProcessPending later works through the queue and completes the async operations. DoLoad and
 * DoUnload do the real work and keep the scene list, the active scene and the scene being built in
 * agreement. Asynchronous requests go through the queue in either case.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

SceneManager::SceneManager(Engine& e) : engine(e), persistent(std::make_unique<Scene>())
{
    // Held outside the scenes list, so a Single load does not unload it and the lookups by name or
    // index do not return it.
    persistent->sceneName = "DontDestroyOnLoad";
    persistent->loaded = true;
    persistent->id = nextHandle++;
}

SceneManager::~SceneManager() = default;

void SceneManager::SetBuildList(BuildList list) { builds = std::move(list); }

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode)
{
    if (buildIndex < 0 || buildIndex >= builds.size()) {
        Debug::LogError("scene " + std::to_string(buildIndex) + " is not in the build list");
        return false;
    }
    // Inside a frame the load only joins the queue, so true means the request was accepted, not
    // that the scene exists yet. The ready frame of 0 lets the next ProcessPending run it.
    if (engine.inFrame())
        pending.push_back({buildIndex, mode, nullptr, 0, false});
    else
        DoLoad(buildIndex, mode);
    return true;
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode)
{
    int index = builds.IndexOf(name);
    if (index < 0) {
        Debug::LogError("scene '" + name + "' is not in the build list");
        return false;
    }
    return LoadScene(index, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode)
{
    if (buildIndex < 0 || buildIndex >= builds.size()) {
        Debug::LogError("scene " + std::to_string(buildIndex) + " is not in the build list");
        return nullptr;
    }
    // A request made in frame 10 carries ready frame 11, and ProcessPending puts it back until
    // frameCount() reaches 11.
    auto op = std::make_shared<AsyncOperation>();
    op->started = 1.0f;
    // Ready at the end of the next frame, so the caller's frame goes on undisturbed.
    pending.push_back({buildIndex, mode, op, engine.frameCount() + 1, false});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode)
{
    int index = builds.IndexOf(name);
    if (index < 0) {
        Debug::LogError("scene '" + name + "' is not in the build list");
        return nullptr;
    }
    return LoadSceneAsync(index, mode);
}

bool SceneManager::UnloadScene(int buildIndex)
{
    // Only a loaded scene can be unloaded; a load still waiting in the queue is not found here.
    Scene* s = GetSceneByBuildIndex(buildIndex);
    if (!s)
        return false;
    if (engine.inFrame())
        pending.push_back({buildIndex, LoadSceneMode::Single, nullptr, 0, true});
    else
        DoUnload(*s);
    return true;
}

bool SceneManager::UnloadScene(const std::string& name)
{
    Scene* s = GetSceneByName(name);
    if (!s)
        return false;
    if (engine.inFrame()) {
        // The name travels along because a scene made by CreateScene has index -1 and could not be
        // found again by index.
        pending.push_back({s->buildIndex(), LoadSceneMode::Single, nullptr, 0, true, name});
        return true;
    }
    DoUnload(*s);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex)
{
    if (!GetSceneByBuildIndex(buildIndex))
        return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    op->started = 1.0f;
    // Ready in the current frame, unlike a load, so the next ProcessPending takes it.
    pending.push_back({buildIndex, LoadSceneMode::Single, op, engine.frameCount(), true});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name)
{
    Scene* s = GetSceneByName(name);
    if (!s)
        return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    op->started = 1.0f;
    pending.push_back({s->buildIndex(), LoadSceneMode::Single, op, engine.frameCount(), true, name});
    return op;
}

Scene& SceneManager::GetActiveScene()
{
    // Made on first need, so callers get a scene even before anything is loaded. The pointer stays
    // good as the list grows, since each scene has its own allocation.
    if (!active)
        active = &CreateScene("Untitled");
    return *active;
}

bool SceneManager::SetActiveScene(Scene& scene)
{
    if (!scene.loaded || &scene == persistent.get())
        return false;
    active = &scene;
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name)
{
    for (auto& s : scenes)
        if (s->loaded && s->sceneName == name)
            return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex)
{
    // The test for >= 0 keeps -1 from matching scenes that have no build index. If the same scene
    // was loaded twice, the older copy is returned.
    for (auto& s : scenes)
        if (s->loaded && s->index == buildIndex && buildIndex >= 0)
            return s.get();
    return nullptr;
}

int SceneManager::sceneCount() const { return static_cast<int>(scenes.size()); }

Scene& SceneManager::CreateScene(const std::string& name)
{
    // The new scene counts as loaded straight away but is not made active; DoLoad and
    // GetActiveScene see to that.
    auto s = std::make_unique<Scene>();
    s->sceneName = name;
    s->loaded = true;
    s->id = nextHandle++;
    scenes.push_back(std::move(s));
    return *scenes.back();
}

void SceneManager::DoLoad(int buildIndex, LoadSceneMode mode)
{
    if (mode == LoadSceneMode::Single) {
        // Everything not kept across loads goes before the new scene is built.
        while (!scenes.empty())
            DoUnload(*scenes.front());
    }
    // A reference into the build list, used again after the builder has run, so the list must not
    // be replaced in between.
    const SceneEntry& entry = builds.at(buildIndex);
    Scene& scene = CreateScene(entry.name);
    scene.index = buildIndex;
    // An additive load leaves the active scene alone unless there is none.
    if (mode == LoadSceneMode::Single || !active)
        active = &scene;
    // Saved and put back so that a load started from within another scene's builder returns to the
    // outer scene. It stays set through EndBatch, so objects created while the batch ends still
    // belong to this scene.
    Scene* outer = building;
    building = &scene;
    engine.BeginBatch();
    if (entry.build)
        entry.build(scene);
    engine.EndBatch();
    building = outer;
    Debug::Message("Scene loaded: " + entry.name + " (" + std::to_string(buildIndex) + ")");
}

void SceneManager::DoUnload(Scene& scene)
{
    // Roots are gathered first, so the object list is not being walked while objects are
    // destroyed.
    std::vector<GameObject*> roots;
    for (GameObject* go : engine.allObjects())
        if (go && go->IsAlive() && !go->transform().parent() && go->scene() == &scene)
            roots.push_back(go);
    // Tearing down one root may already have ended a later one, hence the second check.
    for (GameObject* go : roots)
        if (go->IsAlive())
            engine.DestroyNow(*go);
    if (!engine.inFrame())
        engine.CompactLists();
    scene.loaded = false;
    // Noted before the erase, which destroys the scene; the reference must not be used after that.
    bool wasActive = active == &scene;
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
    if (it != scenes.end())
        scenes.erase(it);
    // The oldest scene left takes over. With none left, active becomes null and GetActiveScene
    // will make a new one.
    if (wasActive)
        active = scenes.empty() ? nullptr : scenes.front().get();
}

void SceneManager::ProcessPending()
{
    if (pending.empty())
        return;
    // The queue is moved out first: builders and completion handlers may add requests, which then
    // wait for the next call instead of changing the vector being walked.
    auto work = std::move(pending);
    pending.clear();
    for (auto& p : work) {
        if (p.readyFrame > engine.frameCount()) {
            pending.push_back(p);
            continue;
        }
        if (p.unload) {
            // Looked up again because the scene may have gone since the request was queued. The
            // operation completes even then, so nobody waits on it forever.
            Scene* s = p.name.empty() ? GetSceneByBuildIndex(p.buildIndex) : GetSceneByName(p.name);
            if (s)
                DoUnload(*s);
            if (p.op) {
                p.op->done = true;
                p.op->completed.Invoke(*p.op);
            }
            continue;
        }
        DoLoad(p.buildIndex, p.mode);
        if (p.op) {
            // Set before the handlers run, so they see the operation as finished.
            p.op->done = true;
            p.op->completed.Invoke(*p.op);
        }
    }
}

} // namespace engine
