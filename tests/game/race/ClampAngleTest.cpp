#include "game/race/Player_Manger.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    float current, min, max, expected;
};

TEST(ClampAngle, ClampsAlongTheShortestWayToTheNearerLimit)
{
    const Case table[] = {
        {10, -30, 30, 10},   // inside
        {50, -30, 30, 30},   // past max
        {-50, -30, 30, -30}, // past min
        {350, -30, 30, 350}, // inside, read in [0, 360)
        {300, -30, 30, 330}, // past min the other way round
        {0, 10, 50, 10},
        {100, 10, 50, 50},
        {30, 10, 50, 30},
        {0, 50, 10, 50},     // reversed limits: the centre is min + half
        {0, 0, 270, 0},      // the remainder keeps the sign of its left side: half is 135
        {300, 0, 270, 270},
        {200, 0, 270, 200},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << c.current << " in " << c.min << ".." << c.max);
        EXPECT_NEAR(Player_Manger::ClampAngle(c.current, c.min, c.max), c.expected, 1e-4f);
    }
}

} // namespace
