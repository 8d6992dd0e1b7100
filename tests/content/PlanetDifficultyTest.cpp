#include "content/Content.h"
#include "content/race/RaceTuning.h"
#include "content/world/ObstacleProps.h"
#include "content/world/PlanetLook.h"

#include <gtest/gtest.h>

namespace {

using content::kMenuPlanets;

// Menu order is the order of difficulty: each planet's bots and obstacles ask as much as the one before.
TEST(PlanetDifficulty, BotsAndObstaclesAskMoreFromTheGreenPlanetToTheWaterPlanet)
{
    for (size_t p = 1; p < kMenuPlanets.size(); ++p) {
        const std::string name = content::LookOf(kMenuPlanets[p]).name;
        const content::BotTuning before = content::RaceTuningFor(kMenuPlanets[p - 1]).bots;
        const content::BotTuning now = content::RaceTuningFor(kMenuPlanets[p]).bots;
        EXPECT_GE(now.clampVelocity, before.clampVelocity) << name;
        EXPECT_GE(now.startAhead, before.startAhead) << name;
        const content::ObstacleTuning placedBefore = content::ObstacleTuningFor(kMenuPlanets[p - 1]);
        const content::ObstacleTuning placed = content::ObstacleTuningFor(kMenuPlanets[p]);
        EXPECT_LE(placed.obstracleIntensity, placedBefore.obstracleIntensity) << name << ": one spot in this many";
        EXPECT_LE(placed.spawnInterval, placedBefore.spawnInterval) << name;
    }
    EXPECT_GT(content::RaceTuningFor(LevelType::waterLevel).bots.clampVelocity,
              content::RaceTuningFor(LevelType::greenLevel).bots.clampVelocity);
    EXPECT_LT(content::ObstacleTuningFor(LevelType::waterLevel).obstracleIntensity,
              content::ObstacleTuningFor(LevelType::greenLevel).obstracleIntensity);
}

// A bot weaves across the track, so it needs a higher limit than the player's to keep up; but not one the
// player's landing boost cannot beat. It starts ahead, to be caught.
TEST(PlanetDifficulty, EveryPlanetsBotsStartAheadWithALimitBetweenThePlayersAndItsBoostedOne)
{
    for (LevelType type : kMenuPlanets) {
        const content::RaceTuning t = content::RaceTuningFor(type);
        const std::string name = content::LookOf(type).name;
        EXPECT_GT(t.bots.clampVelocity, t.rider.clampVelocity) << name;
        EXPECT_LT(t.bots.clampVelocity, t.rider.clampVelocity + 100.0f) << name;
        EXPECT_GT(t.bots.startAhead, 0.0f) << name;
        EXPECT_GE(t.bots.rankGap, 0.0f) << name;
        EXPECT_GT(t.bots.inputDelay, 0.0f) << name;
        EXPECT_EQ(t.bots.count, 5) << name;
    }
}

} // namespace
