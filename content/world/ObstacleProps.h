#pragma once
#include "engine/core/Prefab.h"
#include "game/progress/LevelType.h"

#include <cstdint>
#include <vector>

class ObstracleSpawner;

namespace content {

// How thick a planet's obstacles lie and how its spawner keeps riders busy.
struct ObstacleTuning {
    std::int32_t obstracleIntensity = 9; // one placer vertex in this many gets an obstacle
    std::int32_t innitialObstracleCounts = 6;
    float spawnInterval = 3.0f;
    float spawnedScale = 1.0f;
};

ObstacleTuning ObstacleTuningFor(LevelType type);

// The obstacles scattered over a planet's terrain pieces, in the planet's style; each stands itself on
// the ground with an Aligner. At least three per planet; a type outside the table gets the green set.
const std::vector<engine::Prefab>& ObstaclePrefabs(LevelType type);

// The three pooled obstacles a planet's spawner throws ahead of the riders; stored inactive.
const std::vector<engine::Prefab>& SpawnedObstaclePrefabs(LevelType type);

// The race scene's obstacle spawner with its pool parent, tuned for the planet.
ObstracleSpawner& BuildObstacleSpawner(LevelType type);

} // namespace content
