#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "game/progress/LevelType.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}
class CheckPointHandler;
class Player_Manger;

// The race scene's controller: loads the planet's stage, starts the riders, orders them, saves checkpoints.
class GameManager final : public engine::Behaviour {
public:
    static engine::Ref<GameManager> instance;

    engine::Ref<engine::GameObject> player;
    std::vector<engine::Ref<engine::GameObject>> comptitors; // every rider, the player's included
    engine::Ref<engine::GameObject> compitiorsParent;
    engine::Ref<engine::GameObject> botParent;
    engine::Prefab aiBotPrefab;
    std::vector<engine::Ref<engine::GameObject>> checkPoints; // entry i ends stage i
    std::vector<engine::Vector3> checkPointPositions;         // entry i starts stage i
    engine::Prefab checkPointPrefab;
    LevelType levelType = LevelType::greenLevel;

    std::int32_t currentCheckPoint = 0;
    std::int32_t nextCheckPoint = 0;
    float innitialZPos = 0.0f;
    engine::Ref<CheckPointHandler> previousCheckPoint;
    bool isGameEnded = false;

    // The race runs downhill toward this point and ends short of it: the rider nearest to it leads.
    static constexpr engine::Vector3 kLeadPoint{105.0f, -5012.0f, 48509.0f};

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartGame();
    void EndGame();
    void BotDied(engine::GameObject& deadBot);
    void ReachedCheckPoint(CheckPointHandler& checPoint, float totalAirTime);
    void RepawnToLastCheckPoint();
    // Stable: objects at equal distance keep their order.
    static std::vector<engine::Ref<engine::GameObject>> SortByDistance(
        const std::vector<engine::Ref<engine::GameObject>>& objects, const engine::Vector3& point);
    void PlaceCheckPoints();

private:
    // Stages a saved number may name: ten, fewer only if the scene's arrays are short.
    int StageCount() const;

    engine::Ref<Player_Manger> playerManger;
};
