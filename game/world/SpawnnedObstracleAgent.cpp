#include "game/world/SpawnnedObstracleAgent.h"

#include "engine/core/GameObject.h"
#include "engine/timing/Tween.h"
#include "game/world/ObstracleSpawner.h"

#include <algorithm>

using engine::Vector3;

void SpawnnedObstracleAgent::Awake()
{
    engine::Tween::Init(2500);
}

void SpawnnedObstracleAgent::OnEnable()
{
    transform().SetLocalScale(Vector3::zero());
    engine::Tween::Scale(gameObject(), {scale, scale, scale}, kGrowTime);
    // A named call counts from this frame's clock; it runs on while the obstacle is hidden meanwhile.
    Invoke("ReturnToPool", kLifetime, [this] {
        // A template stored active runs one cycle at creation too; the pool still holds it once.
        if (spawner) {
            auto& pool = spawner->spawnnedObstracles;
            if (std::find(pool.begin(), pool.end(), &gameObject()) == pool.end())
                pool.emplace_back(&gameObject());
        }
        gameObject().SetActive(false);
    });
}
