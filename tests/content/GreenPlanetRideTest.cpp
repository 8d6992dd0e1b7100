/*
 * Loads scenes from the race build list and checks them from the order of the list through to a
 * long ride. One test steps from the boot scene to the menu, another inspects the riders before
 * and after the countdown, and the last lets the autopilot drive for twenty seconds while height,
 * speed and flights are sampled after each frame. The race tests share a loader that picks whether
 * the autopilot rides and then fetches the manager and player, which stay null until it has run.
 */
#include "ContentFixture.h"

#include "content/Content.h"
#include "content/race/RaceTuning.h"
#include "content/race/TrackLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/BotHandler.h"
#include "game/race/GameManager.h"
#include "game/race/Input_Manager.h"
#include "game/race/Player_Manger.h"

#include <cmath>
#include <vector>

namespace {

using contenttest::ContentFixture;
using engine::GameObject;
using engine::Vector3;

class GreenPlanetRace : public ContentFixture {
protected:
    void Load(bool autopilot)
    {
        content::RaceOptions options;
        options.autopilot = autopilot;
        engine.scenes().SetBuildList(content::RaceBuildList(options));
        ASSERT_TRUE(engine.scenes().LoadScene(2));
        manager = GameManager::instance.get();
        ASSERT_NE(manager, nullptr);
        player = manager->player->GetComponent<Player_Manger>();
    }
    GameManager* manager = nullptr;
    Player_Manger* player = nullptr;
};

TEST(RaceBuildList, BootAndMenuSlotsThenTheTenRaceScenesInMenuOrder)
{
    engine::BuildList race = content::RaceBuildList();
    ASSERT_EQ(race.size(), 12);
    const char* scenes[] = {"GreenPlanet", "DesertPlanet", "LavaPlanet",  "HighGrassPlanet", "KryptoPlanet",
                            "RetroPlanet", "CandyPlanet",  "SnowPlanet", "ForestPlanet",    "WaterPlanet"};
    // The first two slots are boot and menu, so planet p sits at p + 2: GreenPlanet at 2,
    // WaterPlanet at 11. That is why the race tests load scene 2.
    for (int p = 0; p < 10; ++p)
        EXPECT_EQ(race.IndexOf(scenes[p]), p + 2) << scenes[p];
    EXPECT_EQ(content::LegacyBuildList().IndexOf("GreenPlanet"), -1);
}

TEST_F(GreenPlanetRace, TheBootSceneOpensTheMainMenuOnceTheServicesHaveStarted)
{
    engine.scenes().SetBuildList(content::RaceBuildList());
    ASSERT_TRUE(engine.scenes().LoadScene(0));
    Frames(2); // the services start on the first frame; the menu is built at the end of the next
    EXPECT_EQ(engine.scenes().GetActiveScene().buildIndex(), 1);
    // The menu must come up with no race manager alive.
    EXPECT_EQ(GameManager::instance.get(), nullptr);
}

TEST_F(GreenPlanetRace, SceneHoldsTheRaceOfPlanetZeroWithFiveBotsStartedByTheirDrivers)
{
    Load(false);
    EXPECT_EQ(manager->levelType, LevelType::greenLevel);
    // The player and five bots share this list, so the loops below tell the player apart by
    // comparing pointers.
    ASSERT_EQ(manager->comptitors.size(), 6u);
    EXPECT_EQ(manager->checkPoints.size(), 10u);
    EXPECT_EQ(manager->checkPointPositions.size(), 10u);
    EXPECT_TRUE(manager->aiBotPrefab);
    EXPECT_TRUE(manager->checkPointPrefab);
    ASSERT_NE(Input_Manager::instance.get(), nullptr);
    std::vector<Vector3> botsAtStart;
    for (auto& rider : manager->comptitors) {
        EXPECT_TRUE(rider->transform().IsChildOf(manager->compitiorsParent->transform()));
        if (rider.get() != manager->player.get()) {
            EXPECT_TRUE(rider->transform().IsChildOf(manager->botParent->transform()));
            EXPECT_NE(rider->GetComponent<BotHandler>(), nullptr);
        }
    }
    // First visit: the riders start at entry 0.
    EXPECT_EQ(manager->compitiorsParent->transform().position(), manager->checkPointPositions[0]);

    Frames(5 * 60); // past the countdown
    EXPECT_TRUE(player->canRun);
    for (auto& rider : manager->comptitors)
        if (rider.get() != manager->player.get()) {
            auto* pm = rider->GetComponent<Player_Manger>();
            EXPECT_TRUE(pm->canRun) << "the start of the race starts every bot's driver";
        }
}

TEST_F(GreenPlanetRace, AutopilotRidesDownTheTrackAtRaceSpeedAndStaysOnIt)
{
    Load(true);
    const auto& layout = content::GreenTrackLayout();
    // Taken before the countdown, so the distance checked at the end covers everything travelled
    // since loading.
    const float startZ = player->transform().position().z;
    Frames(static_cast<int>(3.6 * 60)); // the countdown
    ASSERT_TRUE(player->canRun);

    std::vector<float> flights;
    float lastAir = 0.0f;
    float lowestSpeedAfterStart = 1e9f;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        Frames(1);
        Vector3 p = player->transform().position();
        ASSERT_LE(std::abs(p.x), 487.41f) << "frame " << frame;
        // Measured against the surface below the player, since the track descends. The lower limit
        // catches a fall through the ground, the upper one a rider flung off it.
        float aboveGround = p.y - layout.SurfaceHeight(p.x, p.z);
        ASSERT_GT(aboveGround, -1.0f) << "fell through the ground at frame " << frame << " z " << p.z;
        ASSERT_LT(aboveGround, 250.0f) << "frame " << frame;
        // A flight is recorded on the first grounded frame after an airborne one. With 0.5 as the
        // air time of the last airborne frame, landing stores 0.5, and the update below then
        // clears it so that later grounded frames add nothing. The check has to come before that
        // update, and a flight still under way when the loop ends is not recorded.
        if (player->isGrounded && lastAir > 0.0f)
            flights.push_back(lastAir);
        lastAir = player->isGrounded ? 0.0f : player->airTime;
        // The first five seconds are left out because the rider is still gaining speed from the
        // start; after that a single slow frame is enough to fail the test.
        if (frame > 5 * 60)
            lowestSpeedAfterStart = std::min(lowestSpeedAfterStart, player->m_Rigidbody->velocity().magnitude());
    }
    const float travelled = player->transform().position().z - startZ;
    // Twenty seconds of riding at an average of 100 units a second gives the 2000 required.
    EXPECT_GT(travelled, 20.0f * 100.0f) << "race speed is over 100 units per second";
    EXPECT_GT(lowestSpeedAfterStart, 60.0f);
    EXPECT_TRUE(player->canRun);
    // Stage 0's first take-offs: a hop under a second and a kicker of more than one.
    ASSERT_GE(flights.size(), 2u);
    // Both kinds must turn up somewhere in the ride, in whatever order; a flight of exactly one
    // second counts as the longer kind.
    bool shortFlight = false, longerFlight = false;
    for (float f : flights) {
        shortFlight |= f > 0.0f && f < 1.0f;
        longerFlight |= f >= 1.0f;
    }
    EXPECT_TRUE(shortFlight);
    EXPECT_TRUE(longerFlight);
    for (float f : flights)
        RecordProperty("flight", std::to_string(f));
}

} // namespace
