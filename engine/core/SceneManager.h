#pragma once
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

enum class LoadSceneMode { Single, Additive };

// A background load: done once the scene is built; completed fires then, on the main loop.
class AsyncOperation {
public:
    bool isDone() const { return done; }
    float progress() const { return done ? 1.0f : 0.9f * started; }
    Event<AsyncOperation&> completed;

private:
    friend class SceneManager;
    bool done = false;
    float started = 0.0f;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void SetBuildList(BuildList list);
    const BuildList& buildList() const { return builds; }
    int sceneCountInBuildSettings() const { return builds.size(); }

    // Outside a frame the load happens at once; inside one, at the end of the frame.
    // Returns false (and loads nothing) for an index or name not in the build list.
    bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Builds the scene at the end of the next frame; null for an index or name not in the build list.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    bool UnloadScene(int buildIndex);
    bool UnloadScene(const std::string& name);
    // Unloads the loaded scene at the end of the frame; null for a scene that is not loaded.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    Scene& GetActiveScene();
    bool SetActiveScene(Scene& scene);
    Scene* GetSceneByName(const std::string& name);
    Scene* GetSceneByBuildIndex(int buildIndex);
    int sceneCount() const; // loaded scenes, the kept-across-loads one not counted
    // Where new objects go while a scene is being built.
    Scene* sceneBeingBuilt() const { return building; }
    Scene& persistentScene() { return *persistent; }
    // Creates an empty scene outside the build list (tests, tools).
    Scene& CreateScene(const std::string& name);

    // Engine: runs the loads asked for during the frame.
    void ProcessPending();

private:
    struct Pending {
        int buildIndex;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
        int readyFrame;
        bool unload;
        std::string name = {};
    };
    void DoLoad(int buildIndex, LoadSceneMode mode);
    void DoUnload(Scene& scene);

    Engine& engine;
    BuildList builds;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    Scene* building = nullptr;
    std::vector<Pending> pending;
    int nextHandle = 1;
};

} // namespace engine
