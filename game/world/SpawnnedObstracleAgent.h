#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class ObstracleSpawner;

// Grows a pooled obstacle in when it is spawned and hands it back to the pool 5 s later.
class SpawnnedObstracleAgent final : public engine::Behaviour {
public:
    engine::Ref<ObstracleSpawner> spawner;
    float scale = 1.0f;

    static constexpr float kGrowTime = 0.3f;
    static constexpr float kLifetime = 5.0f;

    void Awake() override;
    void OnEnable() override;
};
