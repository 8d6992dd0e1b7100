/*
 * Loads the race scenes of the menu planets and compares what was built with the tuning, look and
 * track layout each planet is described by. The main test runs once per planet, its parameter
 * choosing both the planet and the scene. Two further tests cover the track meshes kept between
 * loads and the sounds started during a load. Managers and generators are looked up after
 * LoadScene, because they belong to the scene it builds.
 */
#include "ContentFixture.h"

#include "content/Content.h"
#include "content/race/RaceTuning.h"
#include "content/race/TrackLayout.h"
#include "content/world/PlanetLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshRenderer.h"
#include "engine/audio/AudioSource.h"
#include "game/race/CameraManager.h"
#include "game/race/BotHandler.h"
#include "game/race/GameManager.h"
#include "game/race/Player_Manger.h"
#include "game/world/EffectorFollow.h"
#include "game/world/MapGenerater.h"
#include "game/world/ObstraclePlacer.h"
#include "game/world/ObstracleSpawner.h"

#include <algorithm>
#include <string>

namespace {

using contenttest::ContentFixture;
using engine::GameObject;
using engine::Vector3;

// Menu planet p: its race scene at build index p + 2.
class RacePlanet : public ContentFixture, public testing::WithParamInterface<int> {};

TEST_P(RacePlanet, BuildsHeadlessFromItsPaletteWithTenCheckPointsOnGround)
{
    const int p = GetParam();
    const LevelType type = content::kMenuPlanets[static_cast<size_t>(p)];
    // Has to exist before the load, as the generator would report its problems while the scene is
    // being built.
    engine::LogCapture log;
    // A fixed seed for each planet, 1 to 10, makes the random choice of pieces and obstacles
    // repeatable.
    engine::Random::InitState(static_cast<std::uint32_t>(p) + 1);
    engine.scenes().SetBuildList(content::RaceBuildList());
    // Planet 0 is scene 2 and planet 9 is scene 11; the indices below 2 are not races.
    ASSERT_TRUE(engine.scenes().LoadScene(p + 2));

    GameManager* manager = GameManager::instance.get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->levelType, type);

    // The generator met its content's rules and chained a start, four pieces and an end.
    auto generators = engine.FindObjectsOfType<MapGenerater>();
    ASSERT_EQ(generators.size(), 1u);
    MapGenerater& g = *generators[0];
    EXPECT_TRUE(g.ContentProblems(g.currentLevel + 1).empty());
    EXPECT_FALSE(log.Contains("MapGenerater:"));
    EXPECT_EQ(g.currentPallet, g.PalletFor(type));
    // All six pieces must exist before one of them is dereferenced below.
    for (const auto* piece : {&g.start, &g.first, &g.second, &g.third, &g.fourth, &g.end})
        ASSERT_TRUE(*piece);
    // Compares pointers: the piece uses the palette's own material object, not one that merely
    // looks alike.
    EXPECT_EQ(g.first->GetComponent<engine::MeshRenderer>()->material, g.currentPallet->terrainMaterial);
    EXPECT_EQ(g.first->GetComponent<engine::MeshRenderer>()->material->name, content::LookOf(type).name + "Terrain");

    // Obstacles from the palette over every piece's placer, a few hundred at most; the spawner's pool.
    size_t placed = 0, spots = 0;
    for (ObstraclePlacer* placer : engine.FindObjectsOfType<ObstraclePlacer>()) {
        placed += placer->spawnedPoints.size();
        spots += placer->attackPoints_.size();
    }
    // The intensity means one spot in this many. With 3000 spots and an intensity of 15, 200
    // obstacles are expected, and the random draw may give between 101 and 399.
    const double expected = static_cast<double>(spots) / g.currentPallet->obstracleIntensity;
    EXPECT_GT(static_cast<double>(placed), expected / 2.0) << spots << " spots";
    EXPECT_LT(static_cast<double>(placed), expected * 2.0) << spots << " spots";
    // An absolute limit on top of the relative one, whatever the number of spots.
    EXPECT_LT(placed, 400u);
    EXPECT_EQ(engine.FindObjectsOfType<ObstracleSpawner>().size(), 1u);

    // The planet's effect trails the player when the planet has one.
    auto effects = engine.FindObjectsOfType<EffectorFollow>();
    if (content::LookOf(type).effect == content::EffectStyle::None) {
        EXPECT_TRUE(effects.empty());
    } else {
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0]->target.get(), manager->player.get());
    }

    // The ground the generator chained is the planet's own layout: its take-offs stand where that layout
    // puts them, and so do its gates.
    const content::TrackLayout& layout = content::TrackLayoutOf(type);
    // Without this, a layout with no jumps would pass the loop below unchecked.
    ASSERT_FALSE(layout.jumps.empty());
    for (const content::Jump& j : layout.jumps) {
        engine::RaycastHit hit;
        // Half a unit short of the lip, so the ray comes down on the ramp and not past its edge.
        const float z = j.lipZ - 0.5f;
        // Reaches from 200 above the expected height to 200 below it, along the middle of the
        // track. The Ground mask keeps obstacles and riders from being hit.
        ASSERT_TRUE(engine::Physics::Raycast({0, layout.HeightAt(z) + 200.0f, z}, Vector3::down(), hit, 400.0f,
                                             engine::LayerMask::Of(engine::Layer::Ground)))
            << "lip at " << j.lipZ;
        EXPECT_NEAR(hit.point.y, layout.HeightAt(z), 0.6f) << "lip at " << j.lipZ;
    }
    // The planet's bots: its speed limit, ahead of the player at the start.
    const content::BotTuning bots = content::RaceTuningFor(type).bots;
    // Five bots and the player, who is skipped below because the bots' limit and delay don't apply
    // to him.
    ASSERT_EQ(manager->comptitors.size(), 6u);
    for (const auto& rider : manager->comptitors) {
        if (rider.get() == manager->player.get())
            continue;
        EXPECT_FLOAT_EQ(rider->GetComponent<Player_Manger>()->clampVelocity, bots.clampVelocity) << rider->name;
        EXPECT_FLOAT_EQ(rider->GetComponent<BotHandler>()->inputDelay, bots.inputDelay) << rider->name;
        // A lower bound only: a bot may stand further ahead than startAhead. The 0.01 allows for
        // rounding.
        EXPECT_GE(rider->transform().position().z - manager->player->transform().position().z, bots.startAhead - 0.01f)
            << rider->name;
    }
    ASSERT_EQ(manager->checkPoints.size(), 10u);
    ASSERT_EQ(manager->checkPointPositions.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        ASSERT_TRUE(manager->checkPoints[i]) << "checkpoint " << i;
        // Gate i stands at the end of stage i, while checkPointPositions[i] is where a rider is
        // put at that stage's start; the last check of the loop holds the two in that order.
        EXPECT_NEAR(manager->checkPoints[i]->transform().position().z, layout.stageEndZ[i], 0.01f) << i;
        // A rider dropped at a stage's start lands on the ground, not on a prop (the riders themselves aside).
        const Vector3 at = manager->checkPointPositions[i];
        // All hits are needed, since the topmost one may be a trigger or a waiting rider. The ray
        // runs from 300 above the drop point to 700 below it.
        auto hits = engine::Physics::RaycastAll(at + Vector3::up() * 300.0f, Vector3::down(), 1000.0f);
        // Nearest first, so that the search below finds the uppermost hit that counts.
        std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
        // Triggers don't hold a rider up, and the riders standing at the start would otherwise
        // hide the ground beneath them.
        auto first = std::find_if(hits.begin(), hits.end(), [&](const engine::RaycastHit& h) {
            return !h.collider->isTrigger && !h.transform->IsChildOf(manager->compitiorsParent->transform());
        });
        ASSERT_NE(first, hits.end()) << "stage " << i;
        const engine::RaycastHit& hit = *first;
        EXPECT_EQ(hit.gameObject->layer, engine::LayerMask::NameToLayer("Ground")) << "stage " << i << " " << hit.gameObject->name;
        // Drop points lie about 2 above the ground: for a point at height 12 the ground must be
        // between 9 and 11.
        EXPECT_NEAR(hit.point.y, at.y - 2.0f, 1.0f) << "stage " << i;
        EXPECT_GT(manager->checkPoints[i]->transform().position().z, at.z) << "stage " << i;
    }
}

// A planet raced again gets its track's meshes back (and with them the colliders' trees); once another
// planet is raced, the last one's meshes go with its scene.
TEST_F(ContentFixture, ThePlanetRacedLastKeepsItsTrackMeshesAndNoOtherDoes)
{
    engine.scenes().SetBuildList(content::RaceBuildList());
    // The collider mesh of the first piece, or null when there isn't exactly one generator or a
    // part is missing.
    auto groundMesh = [&]() -> std::shared_ptr<engine::Mesh> {
        auto generators = engine.FindObjectsOfType<MapGenerater>();
        if (generators.size() != 1 || !generators[0]->first)
            return nullptr;
        auto* collider = generators[0]->first->GetComponent<engine::MeshCollider>();
        return collider ? collider->sharedMesh : nullptr;
    };
    ASSERT_TRUE(engine.scenes().LoadScene(2));
    // Held weakly, because a shared pointer here would itself keep the mesh alive and the last
    // check could never pass.
    const std::weak_ptr<engine::Mesh> first = groundMesh();
    ASSERT_FALSE(first.expired());
    ASSERT_TRUE(engine.scenes().LoadScene(2));
    // Compares pointers, so an equal mesh built anew would fail.
    EXPECT_EQ(groundMesh(), first.lock()) << "the same planet again: the same ground";

    ASSERT_TRUE(engine.scenes().LoadScene(3));
    // The frame gives the old scene's objects the chance to go, and with them their hold on the
    // mesh.
    engine.Frame(1.0 / 60.0);
    EXPECT_NE(groundMesh(), nullptr);
    EXPECT_TRUE(first.expired()) << "another planet raced: the first one's ground is gone";
}

// Adds nothing to the fixture; it gives the sound test a suite name of its own.
class RaceSound : public ContentFixture {};

TEST_F(RaceSound, MusicAndWindMadeWhileTheTrackBuildsPlayFromTheFirstFrame)
{
    engine.scenes().SetBuildList(content::RaceBuildList());
    ASSERT_TRUE(engine.scenes().LoadScene(2));
    Frames(1);
    ASSERT_TRUE(CameraManager::instance);
    const CameraManager& camera = *CameraManager::instance;
    // A source has to exist and hold a clip before its playing state or clip name can be read.
    for (engine::AudioSource* source : {camera.ambientMusic.get(), camera.windMusic.get()}) {
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(source->clip);
        EXPECT_TRUE(source->isPlaying()) << source->clip->name();
    }
    // The names show that music and wind have not changed places.
    EXPECT_EQ(camera.ambientMusic->clip->name(), "Music");
    EXPECT_EQ(camera.windMusic->clip->name(), "Wind");
}

// Range excludes its end, giving 0 to 9. It has to match the size of kMenuPlanets: a larger end
// would index past the array, a smaller one would leave planets out.
INSTANTIATE_TEST_SUITE_P(MenuPlanets, RacePlanet, testing::Range(0, 10),
                         [](const testing::TestParamInfo<int>& info) {
                             // The planet's name becomes part of the test's name, so it must be
                             // unique and made of letters, digits or underscores.
                             return content::LookOf(content::kMenuPlanets[static_cast<size_t>(info.param)]).name;
                         });

} // namespace
