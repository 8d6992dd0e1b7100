#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

// A pool of obstacles; every wave puts one in the air ahead of each rider of the race.
class ObstracleSpawner final : public engine::Behaviour {
public:
    std::vector<engine::Prefab> obstraclePrefabs; // the first three are used; each carries an agent
    engine::Ref<engine::GameObject> obstracleParent;
    std::vector<engine::Ref<engine::GameObject>> spawnnedObstracles; // idle obstacles, free to spawn
    std::int32_t innitialObstracleCounts = 0;
    float spawnInterval = 1.0f;

    static constexpr int kTemplatesUsed = 3;

    void Start() override;

private:
    engine::Routine SpawnObstracles();
    void SpawnWave();
};
