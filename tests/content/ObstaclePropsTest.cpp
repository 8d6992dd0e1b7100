// Every planet's obstacle set: enough props in its own style, each standing itself on the ground.
#include "ContentFixture.h"

#include "content/world/ObstacleProps.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "game/world/Aligner.h"
#include "game/world/ObstracleSpawner.h"
#include "game/world/SpawnnedObstracleAgent.h"

#include <set>
#include <string>

namespace {

using contenttest::ContentFixture;
using engine::GameObject;

// Written out by hand, so a new LevelType is tested only after it has been added here. Both tests
// walk this list.
constexpr LevelType kPlanets[] = {LevelType::greenLevel,  LevelType::desertLevel, LevelType::lavaLevel,
                                  LevelType::highGrassLevel, LevelType::fallguysLevel, LevelType::kryptoLevel,
                                  LevelType::retroLevel,  LevelType::candyLevel,  LevelType::snowLevel,
                                  LevelType::forestLevel, LevelType::waterLevel};

class ObstaclePropsTest : public ContentFixture {};

TEST_F(ObstaclePropsTest, EveryPlanetHasItsOwnAlignedObstacles)
{
    // Shared by all planets. The insert below reports false for a name already present, so a
    // repeat within one planet's own set fails too.
    std::set<std::string> seen;
    for (LevelType type : kPlanets) {
        const auto& prefabs = content::ObstaclePrefabs(type);
        ASSERT_GE(prefabs.size(), 3u) << static_cast<int>(type);
        for (const engine::Prefab& prefab : prefabs) {
            EXPECT_TRUE(seen.insert(prefab.name()).second) << prefab.name() << " is used by two planets";
            // The checks are made on an instance rather than on the prefab, so they cover what a
            // scene would really receive.
            GameObject& obstacle = engine::Instantiate(prefab);
            EXPECT_EQ(obstacle.layer, engine::Layer::Obstracle) << prefab.name();
            EXPECT_NE(obstacle.GetComponent<Aligner>(), nullptr) << prefab.name();
            auto* box = obstacle.GetComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr) << prefab.name();
            // An obstacle has to be solid: a trigger would let riders pass through.
            EXPECT_FALSE(box->isTrigger);
            auto* filter = obstacle.GetComponent<engine::MeshFilter>();
            ASSERT_TRUE(filter && filter->mesh) << prefab.name();
            // Big enough to be seen from the saddle of a 6-unit rider, small enough to ride around.
            const engine::Vector3 size = filter->mesh->bounds().size();
            EXPECT_GE(size.y, 3.0f) << prefab.name();
            // The larger of the two ground sides counts. A mesh of 4 by 18 passes and one of 4 by
            // 21 fails. The sizes are those of the mesh itself, without any scale on the object.
            EXPECT_LE(std::max(size.x, size.z), 20.0f) << prefab.name();
        }
    }
}

TEST_F(ObstaclePropsTest, SpawnedObstaclesAreStoredAsleepWithTheirAgent)
{
    for (LevelType type : kPlanets) {
        const auto& prefabs = content::SpawnedObstaclePrefabs(type);
        // Exactly the number of templates the spawner uses, not a minimum: a planet with one more
        // or one less fails.
        ASSERT_EQ(prefabs.size(), static_cast<size_t>(ObstracleSpawner::kTemplatesUsed));
        for (const engine::Prefab& prefab : prefabs) {
            GameObject& obstacle = engine::Instantiate(prefab);
            // The copy must still be inactive after Instantiate, so a spawned obstacle doesn't
            // appear until something switches it on.
            EXPECT_FALSE(obstacle.activeSelf()) << prefab.name();
            auto* agent = obstacle.GetComponent<SpawnnedObstracleAgent>();
            ASSERT_NE(agent, nullptr) << prefab.name();
            // A scale of zero or less would leave the obstacle flat or turned inside out.
            EXPECT_GT(agent->scale, 0.0f);
            EXPECT_EQ(obstacle.layer, engine::Layer::Obstracle);
        }
    }
}

} // namespace
