/*
 * Pins the text of the preference keys: the two formed for each planet from its prefix, and those
 * formed from a prefix and an index. Saved values are found only by their exact key, so a changed
 * spelling would lose touch with what players have stored.
 */
#include "game/progress/PrefKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PlanetKeys {
    LevelType levelType;
    const char* checkPoint;
    const char* airTime;
};

TEST(PrefKeys, EachPlanetFormsItsTwoKeysFromItsPrefix)
{
    // The keys are spelled out in full instead of being joined from the prefix, so a slip in
    // either prefix or suffix shows up.
    const PlanetKeys table[] = {
        {LevelType::greenLevel, "GreenCurrentCheckPoint", "GreenCurrentAirTime"},
        {LevelType::desertLevel, "DesertCurrentCheckPoint", "DesertCurrentAirTime"},
        {LevelType::lavaLevel, "LavaCurrentCheckPoint", "LavaCurrentAirTime"},
        {LevelType::highGrassLevel, "HighGrassCurrentCheckPoint", "HighGrassCurrentAirTime"},
        {LevelType::kryptoLevel, "KryptoCurrentCheckPoint", "KryptoCurrentAirTime"},
        {LevelType::retroLevel, "RetroCurrentCheckPoint", "RetroCurrentAirTime"},
        {LevelType::candyLevel, "CandyCurrentCheckPoint", "CandyCurrentAirTime"},
        {LevelType::snowLevel, "SnowCurrentCheckPoint", "SnowCurrentAirTime"},
        {LevelType::forestLevel, "ForestCurrentCheckPoint", "ForestCurrentAirTime"},
        {LevelType::waterLevel, "WaterCurrentCheckPoint", "WaterCurrentAirTime"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.checkPoint);
        EXPECT_TRUE(PrefKeys::HasPlanetKeys(row.levelType));
        EXPECT_EQ(PrefKeys::CheckPointKey(row.levelType), row.checkPoint);
        EXPECT_EQ(PrefKeys::AirTimeKey(row.levelType), row.airTime);
    }
}

TEST(PrefKeys, PlanetTypeFourHasNoKeys)
{
    EXPECT_FALSE(PrefKeys::HasPlanetKeys(LevelType::fallguysLevel));
    EXPECT_EQ(PrefKeys::PlanetKeyPrefix(LevelType::fallguysLevel), "");
    // The whole key is empty, not a bare "CurrentCheckPoint" that several planets could come to
    // share. Callers can ask HasPlanetKeys first.
    EXPECT_EQ(PrefKeys::CheckPointKey(LevelType::fallguysLevel), "");
    EXPECT_EQ(PrefKeys::AirTimeKey(LevelType::fallguysLevel), "");
    // A number cast to the type gets the same refusal rather than some planet's keys.
    EXPECT_FALSE(PrefKeys::HasPlanetKeys(static_cast<LevelType>(11)));
}

TEST(PrefKeys, IndexedKeysAreTextThenDecimalWithoutPadding)
{
    EXPECT_EQ(PrefKeys::Indexed(PrefKeys::LastChestOpenTimePrefix, 3), "LastChestOpenTime3");
    // Two digits and zero are the edge cases: 10 is written whole, and 0 is written out, not
    // dropped.
    EXPECT_EQ(PrefKeys::Indexed(PrefKeys::ChaPrefix, 10), "Cha10");
    EXPECT_EQ(PrefKeys::Indexed(PrefKeys::RewardPrefix, 0), "Reward0");
}

} // namespace
