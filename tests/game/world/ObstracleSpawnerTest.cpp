// The spawner's pool: a wave puts one obstacle ahead of every rider; each returns 5 s after it was spawned.
#include "WorldFixture.h"

#include "engine/core/Prefab.h"
#include "engine/timing/Tween.h"
#include "game/race/GameManager.h"
#include "game/world/ObstracleSpawner.h"
#include "game/world/SpawnnedObstracleAgent.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Prefab;
using engine::Ref;
using engine::Vector3;
using worldtest::WorldFixture;

Prefab PooledObstacle(const std::string& name)
{
    return Prefab(name, [name]() -> GameObject& {
        auto& go = GameObject::Create(name);
        go.layer = engine::Layer::Obstracle;
        go.AddComponent<engine::BoxCollider>().size = {4, 4, 4};
        go.AddComponent<SpawnnedObstracleAgent>().scale = 2.0f;
        go.SetActive(false);
        return go;
    });
}

class ObstracleSpawnerTest : public WorldFixture {
protected:
    ~ObstracleSpawnerTest() override { GameManager::instance.Reset(); }

    // The race controller only lends its list of riders here; it stays asleep.
    void Riders(int n)
    {
        auto& holder = GameObject::Create("GameManager");
        holder.SetActive(false);
        auto& manager = holder.AddComponent<GameManager>();
        GameManager::instance = &manager;
        for (int i = 0; i < n; ++i) {
            auto& rider = GameObject::Create("Rider" + std::to_string(i));
            // Far apart, so each obstacle can be told to belong to one rider.
            rider.transform().SetPosition({10000.0f * static_cast<float>(i), -300.0f, 500.0f});
            riders.push_back(&rider);
            manager.comptitors.emplace_back(&rider);
        }
    }

    ObstracleSpawner& Spawner(int countPerTemplate, float interval)
    {
        auto& root = GameObject::Create("ObstracleSpawner");
        auto& pool = GameObject::Create("Pool", &root.transform());
        auto& spawner = root.AddComponent<ObstracleSpawner>();
        spawner.obstraclePrefabs = {PooledObstacle("A"), PooledObstacle("B"), PooledObstacle("C"),
                                    PooledObstacle("NeverUsed")};
        spawner.obstracleParent = &pool;
        spawner.innitialObstracleCounts = countPerTemplate;
        spawner.spawnInterval = interval;
        return spawner;
    }

    std::vector<GameObject*> Active(const ObstracleSpawner& spawner) const
    {
        std::vector<GameObject*> out;
        for (int i = 0; i < spawner.obstracleParent->transform().childCount(); ++i) {
            GameObject& o = spawner.obstracleParent->transform().GetChild(i)->gameObject();
            if (o.activeSelf())
                out.push_back(&o);
        }
        return out;
    }

    // The rider an obstacle was thrown ahead of: the one it lies 300..500 ahead of.
    int OwnerOf(const GameObject& obstacle) const
    {
        for (size_t i = 0; i < riders.size(); ++i) {
            const Vector3 d = obstacle.transform().position() - riders[i]->transform().position();
            if (d.x >= -200 && d.x <= 200 && d.y >= 1 && d.y <= 50 && d.z >= 300 && d.z <= 500)
                return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<GameObject*> riders;
};

TEST_F(ObstracleSpawnerTest, ThePoolHoldsTheFirstThreeTemplatesAsleepAndShrunk)
{
    ObstracleSpawner& spawner = Spawner(4, 100.0f);
    Frames(1); // no race controller: nothing is spawned
    ASSERT_EQ(spawner.spawnnedObstracles.size(), 12u);
    std::vector<std::string> names;
    for (const auto& o : spawner.spawnnedObstracles) {
        names.push_back(o->name);
        EXPECT_FALSE(o->activeSelf());
        EXPECT_EQ(o->transform().localScale(), Vector3::zero());
        EXPECT_EQ(o->transform().parent(), &spawner.obstracleParent->transform());
        EXPECT_EQ(o->GetComponent<SpawnnedObstracleAgent>()->spawner.get(), &spawner);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A", "A", "A", "B", "B", "B", "B", "C", "C", "C", "C"}));
}

TEST_F(ObstracleSpawnerTest, EveryWaveTakesOneObstacleForEachRider)
{
    for (int n : {1, 4, 6}) {
        Riders(n);
        ObstracleSpawner& spawner = Spawner(4, 1.0f);
        Frames(1); // the first wave comes at once
        EXPECT_EQ(spawner.spawnnedObstracles.size(), static_cast<size_t>(12 - n)) << n << " riders";
        std::vector<GameObject*> spawned = Active(spawner);
        ASSERT_EQ(spawned.size(), static_cast<size_t>(n));
        std::vector<int> owners;
        for (GameObject* o : spawned) {
            owners.push_back(OwnerOf(*o));
            EXPECT_EQ(std::count(spawner.spawnnedObstracles.begin(), spawner.spawnnedObstracles.end(), o), 0);
        }
        std::sort(owners.begin(), owners.end());
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(owners[static_cast<size_t>(i)], i) << "one obstacle ahead of each rider";

        Frames(30); // grown in over 0.3 s
        for (GameObject* o : spawned)
            EXPECT_EQ(o->transform().localScale(), Vector3(2, 2, 2));
        Frames(30); // the second wave at 1 s
        EXPECT_EQ(spawner.spawnnedObstracles.size(), static_cast<size_t>(12 - 2 * n));
        EXPECT_EQ(Active(spawner).size(), static_cast<size_t>(2 * n));

        engine.DestroyImmediate(spawner.gameObject());
        engine.DestroyImmediate(GameManager::instance->gameObject());
        for (GameObject* r : riders)
            engine.DestroyImmediate(*r);
        riders.clear();
    }
}

TEST_F(ObstracleSpawnerTest, AnObstacleReturnsExactlyFiveSecondsAfterItWasSpawned)
{
    struct Case {
        double dt;
        bool hiddenMeanwhile; // as a respawn clears an obstacle off the rider's spot
    };
    for (Case c : {Case{1.0 / 60.0, false}, Case{1.0 / 30.0, false}, Case{1.0 / 144.0, false}, Case{1.0 / 60.0, true}}) {
        Riders(1);
        ObstracleSpawner& spawner = Spawner(1, 100.0f);
        Frames(1, c.dt);
        const double spawnedAt = engine.clockTime();
        ASSERT_EQ(Active(spawner).size(), 1u);
        GameObject& obstacle = *Active(spawner)[0];

        double returnedAt = -1.0;
        while (engine.clockTime() - spawnedAt < 6.0 && returnedAt < 0.0) {
            if (c.hiddenMeanwhile && engine.clockTime() - spawnedAt >= 2.0 && obstacle.activeSelf())
                obstacle.SetActive(false);
            Frames(1, c.dt);
            if (std::count(spawner.spawnnedObstracles.begin(), spawner.spawnnedObstracles.end(), &obstacle) > 0)
                returnedAt = engine.clockTime();
        }
        // The first frame whose clock reaches 5 s after the spawn.
        EXPECT_GE(returnedAt - spawnedAt, 5.0 - 1e-6) << c.dt;
        EXPECT_LT(returnedAt - spawnedAt, 5.0 + c.dt - 1e-6) << c.dt;
        EXPECT_FALSE(obstacle.activeSelf());
        EXPECT_EQ(spawner.spawnnedObstracles.size(), 3u) << "back once, beside the two never spawned";

        engine.DestroyImmediate(spawner.gameObject());
        engine.DestroyImmediate(GameManager::instance->gameObject());
        engine.DestroyImmediate(*riders[0]);
        riders.clear();
    }
}

// Three obstacles for five riders: the riders whose turn meets an empty pool go without until the
// obstacles come back.
TEST_F(ObstracleSpawnerTest, AWaveThatEmptiesThePoolSkipsTheRemainingRiders)
{
    Riders(5);
    ObstracleSpawner& spawner = Spawner(1, 1.0f);
    Frames(1);
    EXPECT_TRUE(spawner.spawnnedObstracles.empty());
    std::vector<int> owners;
    for (GameObject* o : Active(spawner))
        owners.push_back(OwnerOf(*o));
    std::sort(owners.begin(), owners.end());
    EXPECT_EQ(owners, (std::vector<int>{0, 1, 2})) << "the first three in list order";

    Frames(4 * 60); // four more waves meet the empty pool
    EXPECT_EQ(Active(spawner).size(), 3u);
    Frames(90); // back 5 s after they went out
    EXPECT_TRUE(Active(spawner).empty());
    EXPECT_EQ(spawner.spawnnedObstracles.size(), 3u);
    Frames(60); // and out again with the next wave
    EXPECT_EQ(Active(spawner).size(), 3u);
    EXPECT_TRUE(spawner.spawnnedObstracles.empty());
}

// A template stored awake runs one cycle as it is made; it still enters the pool only once.
TEST_F(ObstracleSpawnerTest, AnAwakeTemplateStillEntersThePoolOnce)
{
    ObstracleSpawner& spawner = Spawner(1, 100.0f);
    spawner.obstraclePrefabs = {Prefab("Awake", []() -> GameObject& {
        auto& go = GameObject::Create("Awake");
        go.AddComponent<SpawnnedObstracleAgent>().scale = 1.0f;
        return go;
    })};
    Frames(6 * 60);
    EXPECT_EQ(spawner.spawnnedObstracles.size(), 1u);
}

} // namespace
