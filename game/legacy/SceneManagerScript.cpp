/*
 * Loads and unloads scenes additively in coroutines, wrapped in two events that the HUD answers by
 * fading its cover. Each LoadScene overload starts one routine: it raises startSceneChange, begins
 * the scene operations, waits on them and on UIManager::busy, then raises endSceneChange. The
 * variants that take a state run the plain routine first and store the state only after the
 * closing fade. The static state is shared with the glider and the HUD, which read and write it
 * directly.
 */
#include "game/legacy/SceneManagerScript.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneManager.h"
#include "game/legacy/UIManager.h"

#include <memory>

engine::Ref<SceneManagerScript> SceneManagerScript::instance;
GameStateEnum SceneManagerScript::gameState = GameStateEnum::Init;
engine::Event<> SceneManagerScript::startSceneChange;
engine::Event<> SceneManagerScript::endSceneChange;

namespace {

using Operation = std::shared_ptr<engine::AsyncOperation>;

// A name or index the build lacks gives no operation; it counts as finished so that nothing waits forever.
bool Finished(const Operation& op) { return !op || op->isDone(); }

// Checks the name against the build list before asking the engine. The null it returns for an
// unknown name passes through Finished, so the routine still reaches its end event and the cover
// is lifted again.
Operation BeginLoad(const std::string& scene)
{
    auto& scenes = engine::Engine::CurrentRef().scenes();
    if (scenes.buildList().IndexOf(scene) < 0) {
        engine::Debug::Log("Scene loader: '" + scene + "' is not in the build; nothing loaded");
        return nullptr;
    }
    return scenes.LoadSceneAsync(scene, engine::LoadSceneMode::Additive);
}

Operation BeginLoad(int buildIndex)
{
    auto& scenes = engine::Engine::CurrentRef().scenes();
    // Valid indices run from 0 to the count minus one: with 5 scenes, 4 is loaded while 5 and -1
    // are logged and refused.
    if (buildIndex < 0 || buildIndex >= scenes.sceneCountInBuildSettings()) {
        engine::Debug::Log("Scene loader: build index " + std::to_string(buildIndex) +
                           " is not in the build; nothing loaded");
        return nullptr;
    }
    return scenes.LoadSceneAsync(buildIndex, engine::LoadSceneMode::Additive);
}

Operation BeginUnload(const std::string& scene)
{
    // There is no check beforehand here; a null operation from the scene manager is what tells
    // that the scene was not loaded.
    auto op = engine::Engine::CurrentRef().scenes().UnloadSceneAsync(scene);
    if (!op)
        engine::Debug::Log("Scene loader: '" + scene + "' is not loaded; nothing unloaded");
    return op;
}

Operation BeginUnload(int buildIndex)
{
    auto op = engine::Engine::CurrentRef().scenes().UnloadSceneAsync(buildIndex);
    if (!op)
        engine::Debug::Log("Scene loader: build index " + std::to_string(buildIndex) +
                           " is not loaded; nothing unloaded");
    return op;
}

} // namespace

void SceneManagerScript::Start()
{
    if (instance)
        engine::Destroy(&gameObject());
    else
        instance = this;
    gameState = GameStateEnum::Start;
}

// The routines take their strings by value, because they outlive this call: a reference could
// dangle after the first wait.
void SceneManagerScript::LoadScene(const std::string& scene) { StartCoroutine(LoadOne(scene)); }

void SceneManagerScript::LoadScene(const std::string& loadScene, const std::string& unloadScene)
{
    StartCoroutine(LoadAndUnload(loadScene, unloadScene));
}

void SceneManagerScript::LoadScene(int loadScene, int unloadScene) { StartCoroutine(UnloadThenLoad(loadScene, unloadScene)); }

void SceneManagerScript::LoadScene(const std::string& scene, GameStateEnum newState)
{
    StartCoroutine(LoadOneThenSet(scene, newState));
}

void SceneManagerScript::LoadScene(const std::string& loadScene, const std::string& unloadScene, GameStateEnum newState)
{
    StartCoroutine(LoadAndUnloadThenSet(loadScene, unloadScene, newState));
}

// Every wait tests its condition at once and gives up a frame only while it is false.

engine::Routine SceneManagerScript::LoadOne(std::string scene)
{
    // The HUD's listener starts the fade and sets UIManager::busy within this call. Were the event
    // raised later, the busy test below could pass before the cover had begun to close.
    startSceneChange.Invoke();
    Operation load = BeginLoad(scene);
    while (!Finished(load))
        co_await engine::NextFrame();
    // Load and fade run at the same time, so this wait lasts only if the fade is the slower one.
    // The end event then comes with the cover fully closed.
    while (UIManager::busy)
        co_await engine::NextFrame();
    endSceneChange.Invoke();
}

engine::Routine SceneManagerScript::LoadAndUnload(std::string loadScene, std::string unloadScene)
{
    startSceneChange.Invoke();
    Operation load = BeginLoad(loadScene);
    // Requested without waiting for the load, so the two operations run side by side.
    Operation unload = BeginUnload(unloadScene);
    while (!Finished(load) && !Finished(unload))
        co_await engine::NextFrame();
    while (UIManager::busy)
        co_await engine::NextFrame();
    endSceneChange.Invoke();
}

engine::Routine SceneManagerScript::UnloadThenLoad(int loadScene, int unloadScene)
{
    startSceneChange.Invoke();
    Operation unload = BeginUnload(unloadScene);
    // The unload must be over before the load begins, so the two scenes are never in transition
    // together and the same index can be given for both to reload a scene.
    while (!Finished(unload))
        co_await engine::NextFrame();
    Operation load = BeginLoad(loadScene);
    while (!Finished(load))
        co_await engine::NextFrame();
    while (UIManager::busy)
        co_await engine::NextFrame();
    endSceneChange.Invoke();
}

engine::Routine SceneManagerScript::LoadOneThenSet(std::string scene, GameStateEnum newState)
{
    co_await LoadOne(std::move(scene));
    // The inner routine ended by raising endSceneChange, which set busy again for the opening
    // fade. Waiting here holds the new state back until the cover is gone, so play doesn't begin
    // behind it.
    while (UIManager::busy)
        co_await engine::NextFrame();
    gameState = newState;
}

engine::Routine SceneManagerScript::LoadAndUnloadThenSet(std::string loadScene, std::string unloadScene,
                                                         GameStateEnum newState)
{
    co_await LoadAndUnload(std::move(loadScene), std::move(unloadScene));
    while (UIManager::busy)
        co_await engine::NextFrame();
    // Set last, after the opening fade, for the same reason as in LoadOneThenSet.
    gameState = newState;
}
