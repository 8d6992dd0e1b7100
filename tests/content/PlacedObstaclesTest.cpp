// Every planet's scattered obstacles after the scene is built: stood on the ground by their aligners,
// tilted to the slope or sunk 8 units in, and the spawner's pool ready with its planet's three.
#include "ContentFixture.h"

#include "content/Content.h"
#include "content/world/ObstacleProps.h"
#include "content/world/PlanetLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/world/Aligner.h"
#include "game/world/ObstraclePlacer.h"
#include "game/world/ObstracleSpawner.h"

#include <set>
#include <string>

namespace {

using contenttest::ContentFixture;
using engine::GameObject;
using engine::Vector3;

// The parameter is an index into kMenuPlanets. The race scene of planet n is at build index n + 2,
// so planet 0 loads scene 2 and planet 9 loads scene 11.
class PlacedObstacles : public ContentFixture, public testing::WithParamInterface<int> {};

TEST_P(PlacedObstacles, StandOnTheGroundOfTheirPlanet)
{
    const LevelType type = content::kMenuPlanets[static_cast<size_t>(GetParam())];
    engine.scenes().SetBuildList(content::RaceBuildList());
    ASSERT_TRUE(engine.scenes().LoadScene(GetParam() + 2));

    // The names of this planet's prefabs. The membership check below works because a placed
    // obstacle keeps the name of its prefab.
    std::set<std::string> ownSet;
    for (const auto& prefab : content::ObstaclePrefabs(type))
        ownSet.insert(prefab.name());
    int tilted = 0, sunk = 0;
    for (ObstraclePlacer* placer : engine.FindObjectsOfType<ObstraclePlacer>()) {
        for (const auto& obstacle : placer->spawnedPoints) {
            ASSERT_TRUE(obstacle);
            EXPECT_TRUE(ownSet.count(obstacle->name)) << obstacle->name << " is not of this planet";
            Aligner* aligner = obstacle->GetComponent<Aligner>();
            ASSERT_NE(aligner, nullptr);
            EXPECT_TRUE(aligner->isAligned) << obstacle->name;
            const Vector3 p = obstacle->transform().position();
            engine::RaycastHit ground;
            // Starts 100 above the obstacle and reaches 200 below it, which leaves room for the
            // sunk ones. The Ground mask keeps the obstacle's own collider from being the hit.
            ASSERT_TRUE(engine::Physics::Raycast(p + Vector3(0, 100, 0), Vector3::down(), ground, 300.0f,
                                                 engine::LayerMask::Of(engine::Layer::Ground)))
                << obstacle->name;
            // canAlign decides which of the two placements is expected, so each obstacle is
            // checked against one rule only.
            if (aligner->canAlign) {
                ++tilted;
                EXPECT_NEAR(p.y, ground.point.y, 0.5f) << obstacle->name << " stands where it was placed";
                // A dot product of 0.995 between unit vectors is an angle of about 5.7 degrees,
                // the most an obstacle may lean away from the slope's normal.
                EXPECT_GT(engine::Vector3::Dot(obstacle->transform().up(), ground.normal), 0.995f) << obstacle->name;
            } else {
                ++sunk;
                EXPECT_NEAR(p.y, ground.point.y - 8.0f, 0.5f) << obstacle->name;
                // Sunk obstacles stay upright whatever the slope, so the world y of their up axis
                // is 1.
                EXPECT_NEAR(obstacle->transform().up().y, 1.0f, 1e-4f) << obstacle->name;
            }
        }
    }
    // Only tilted obstacles are required. A planet whose props all tilt is valid, so sunk is
    // counted but not demanded.
    EXPECT_GT(tilted, 0);

    auto spawners = engine.FindObjectsOfType<ObstracleSpawner>();
    ASSERT_EQ(spawners.size(), 1u);
    EXPECT_EQ(spawners[0]->obstraclePrefabs.size(), 3u);
    Frames(1);
    // Three templates each give innitialObstracleCounts copies. With a count of 10 that makes 30,
    // and 24 are left after the first wave. The six are added on the left because subtracting from
    // an unsigned size could wrap around.
    EXPECT_EQ(spawners[0]->spawnnedObstracles.size() + 6u,
              3u * static_cast<size_t>(spawners[0]->innitialObstracleCounts))
        << "the first wave took one for each of the six riders";
}

// Range excludes its end, so this covers planets 0 to 9. The look's name becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(MenuPlanets, PlacedObstacles, testing::Range(0, 10),
                         [](const testing::TestParamInfo<int>& info) {
                             return content::LookOf(content::kMenuPlanets[static_cast<size_t>(info.param)]).name;
                         });

} // namespace
