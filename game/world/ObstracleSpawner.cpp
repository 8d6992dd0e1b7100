/*
 * Keeps a shared list of idle obstacle copies and sends some out at a fixed interval. Start fills
 * the list and launches the coroutine, whose loop calls SpawnWave, and SpawnWave takes entries
 * out. They come back through SpawnnedObstracleAgent, which appends to the same list when an
 * obstacle's time is up.
 */
#include "game/world/ObstracleSpawner.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "game/race/GameManager.h"
#include "game/world/SpawnnedObstracleAgent.h"

#include <algorithm>

using engine::Random;
using engine::Vector3;

void ObstracleSpawner::Start()
{
    // With fewer than three prefabs the smaller count keeps the index in range: 2 prefabs and a
    // count of 10 give 20 copies.
    const size_t templates = std::min<size_t>(obstraclePrefabs.size(), kTemplatesUsed);
    engine::Transform* parent = obstracleParent ? &obstracleParent->transform() : nullptr;
    for (size_t t = 0; t < templates; ++t) {
        for (std::int32_t i = 0; i < innitialObstracleCounts; ++i) {
            engine::GameObject& copy = engine::Instantiate(obstraclePrefabs[t], Vector3(1, 1, 1));
            // Without this link the agent would only hide the copy and not put it back in the
            // list.
            if (auto* agent = copy.GetComponent<SpawnnedObstracleAgent>())
                agent->spawner = this;
            copy.transform().SetLocalScale(Vector3::zero());
            copy.SetActive(false);
            copy.transform().SetParent(parent, true);
            spawnnedObstracles.emplace_back(&copy);
        }
    }
    StartCoroutine(SpawnObstracles());
}

engine::Routine ObstracleSpawner::SpawnObstracles()
{
    for (;;) {
        SpawnWave();
        co_await engine::Wait(spawnInterval);
    }
}

void ObstracleSpawner::SpawnWave()
{
    if (!GameManager::instance)
        return;
    for (const auto& competitor : GameManager::instance->comptitors) {
        if (!competitor)
            continue;
        // Every obstacle spawned in the last 5 s is out of the pool: this rider waits for the next wave.
        if (spawnnedObstracles.empty())
            continue;
        const int index = Random::Range(0, static_cast<int>(spawnnedObstracles.size()));
        engine::Ref<engine::GameObject> obstacle = spawnnedObstracles[static_cast<size_t>(index)];
        // Taken out before the null check, so a destroyed obstacle is dropped for good and two
        // riders cannot draw the same entry.
        spawnnedObstracles.erase(spawnnedObstracles.begin() + index);
        if (!obstacle)
            continue;
        obstacle->SetActive(true);
        // World axes, whatever the rider's heading: from z = 100 the obstacle lands between z =
        // 400 and 600.
        const Vector3 offset(Random::Range(-200.0f, 200.0f), Random::Range(1.0f, 50.0f), Random::Range(300.0f, 500.0f));
        obstacle->transform().SetPosition(competitor->transform().position() + offset);
        obstacle->transform().SetEulerAngles(
            {Random::Range(-180.0f, 180.0f), Random::Range(-180.0f, 180.0f), Random::Range(-180.0f, 180.0f)});
    }
}
