#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/legacy/GameStateEnum.h"

#include <string>

// Handlers of the loader's two events: no argument, nothing returned.
using SceneChange = engine::Event<>::Handler;

// The glider mode's game state, kept for the whole run, and its additive scene loader. Every level
// scene holds one; the first live one registers, and each one that starts puts the game in Start.
class SceneManagerScript final : public engine::Behaviour {
public:
    static engine::Ref<SceneManagerScript> instance;
    static GameStateEnum gameState;
    static engine::Event<> startSceneChange;
    static engine::Event<> endSceneChange;

    static GameStateEnum State() { return gameState; }
    static void SetState(GameStateEnum state) { gameState = state; }

    void Start() override;

    // Each starts one routine on this object; the routine runs up to its first wait within the call.
    void LoadScene(const std::string& scene);
    void LoadScene(const std::string& loadScene, const std::string& unloadScene);
    void LoadScene(int loadScene, int unloadScene);
    void LoadScene(const std::string& scene, GameStateEnum newState);
    void LoadScene(const std::string& loadScene, const std::string& unloadScene, GameStateEnum newState);

private:
    engine::Routine LoadOne(std::string scene);
    engine::Routine LoadAndUnload(std::string loadScene, std::string unloadScene);
    engine::Routine UnloadThenLoad(int loadScene, int unloadScene);
    engine::Routine LoadOneThenSet(std::string scene, GameStateEnum newState);
    engine::Routine LoadAndUnloadThenSet(std::string loadScene, std::string unloadScene, GameStateEnum newState);
};
