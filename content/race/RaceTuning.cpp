/*
 * Looks up a planet's bot figures in a fixed table and lays them over a RaceTuning that otherwise
 * keeps its declared defaults, so the planets differ here in four bot values alone.
 */
#include "content/race/RaceTuning.h"

namespace content {

namespace {

// Per planet, in menu order of difficulty: the bots start further ahead and ride faster.
struct BotRow {
    LevelType type;
    float startAhead, rankGap, clampVelocity, inputDelay;
};

constexpr BotRow kBots[] = {
    {LevelType::greenLevel, 30, 30, 154, 1.2f},     {LevelType::desertLevel, 30, 30, 155, 1.1f},
    {LevelType::lavaLevel, 35, 35, 156, 1.0f},      {LevelType::highGrassLevel, 35, 35, 156, 1.2f},
    {LevelType::fallguysLevel, 35, 35, 156, 1.0f},  {LevelType::kryptoLevel, 40, 35, 157, 0.9f},
    {LevelType::retroLevel, 40, 35, 157, 1.0f},     {LevelType::candyLevel, 45, 40, 158, 0.8f},
    {LevelType::snowLevel, 45, 40, 158, 1.1f},      {LevelType::forestLevel, 45, 40, 158, 0.8f},
    {LevelType::waterLevel, 50, 45, 159, 0.7f},
};

} // namespace

RaceTuning RaceTuningFor(LevelType type)
{
    RaceTuning t;
    // Starting on the first row makes green the fallback for an unlisted type, so that row must
    // stay first. For snowLevel the loop ends on 45, 40, 158 and 1.1.
    const BotRow* row = &kBots[0];
    for (const BotRow& r : kBots)
        if (r.type == type)
            row = &r;
    t.bots.startAhead = row->startAhead;
    t.bots.rankGap = row->rankGap;
    t.bots.clampVelocity = row->clampVelocity;
    t.bots.inputDelay = row->inputDelay;
    return t;
}

} // namespace content
