#include "game/race/CrashFixture.h"

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

using racetest::CrashFixture;

struct HeadingCase {
    float inputDelay;
    bool activatedTwice; // pre-active in the starting list: its first frame activates it, and the start again
    std::uint32_t seed;
};

std::ostream& operator<<(std::ostream& out, const HeadingCase& c)
{
    return out << "inputDelay " << c.inputDelay << (c.activatedTwice ? ", activated twice" : "") << ", seed "
               << c.seed;
}

class BotHeading : public CrashFixture, public testing::WithParamInterface<HeadingCase> {};

// Every heading aims at most 55 degrees off straight down, whatever the bot faced when the turn began:
// a new turn that starts while the last still runs must not add to what is left of it.
TEST_P(BotHeading, NoTurnEverTakesTheBotPastFiftyFiveDegrees)
{
    const HeadingCase c = GetParam();
    engine::Random::InitState(c.seed);
    BuildCrashRace({{false, {60, 0, 0}, true}});
    Player_Manger& bot = *riders[1];
    BotHandler& driver = *bot.gameObject().GetComponent<BotHandler>();
    driver.inputDelay = c.inputDelay;
    driver.isPreActive = c.activatedTwice;
    FirstFrameWithoutCountdown();
    gameManager->StartGame();
    float widest = 0.0f;
    for (int frame = 0; frame < static_cast<int>(20.0 / dt); ++frame) {
        Frames(1);
        widest = std::max(widest, std::abs(engine::Mathf::DeltaAngle(0.0f, bot.transform().eulerAngles().y)));
    }
    EXPECT_LE(widest, 55.01f);
    EXPECT_GT(widest, 30.0f) << "the bot did turn";
}

std::vector<HeadingCase> Cases()
{
    std::vector<HeadingCase> cases;
    for (std::uint32_t seed = 1; seed <= 6; ++seed)
        for (const auto& [delay, twice] : {std::pair{0.0f, false}, std::pair{1.0f, true}, std::pair{0.0f, true}})
            cases.push_back({delay, twice, seed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SeedsAndPauses, BotHeading, testing::ValuesIn(Cases()));

} // namespace
