/*
 * Drives bots through a built race and checks how their speed limit, headings and name tag behave.
 * The limit is the delicate part, because activation and landing boosts both change the same
 * clampVelocity and undo it later in different ways: one sets a remembered value, the other
 * subtracts. The tests therefore depend on the order and timing of those steps.
 */
#include "game/race/CrashFixture.h"

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace {

using engine::Vector3;
using racetest::CrashFixture;
using racetest::RiderOptions;

class BotDriver : public CrashFixture {
protected:
    // The lookup is dereferenced unchecked, so pass only a rider that carries a BotHandler.
    BotHandler& Driver(Player_Manger& bot) { return *bot.gameObject().GetComponent<BotHandler>(); }
};

TEST_F(BotDriver, APreActiveBotOfTheStartingListIsActivatedTwiceAndEachRaiseIsReset)
{
    BuildCrashRace({{false, {60, 0, 0}, true}});
    Player_Manger& bot = *riders[1];
    Driver(bot).isPreActive = true;
    FirstFrameWithoutCountdown(); // the first frame activates it
    EXPECT_TRUE(Driver(bot).haveStarted);
    EXPECT_TRUE(bot.canRun);
    EXPECT_FLOAT_EQ(bot.clampVelocity, 270.0f);
    Seconds(1.0);
    // Each activation adds 120 and remembers what it found: the first takes 150 to 270, the second
    // 270 to 390. After about three seconds each writes its own value back, so the limit goes to
    // 150 and then up again to 270, where it stays 120 above the start.
    gameManager->StartGame(); // and the start of the race again, from the value it finds
    EXPECT_FLOAT_EQ(bot.clampVelocity, 390.0f);
    Seconds(2.05);
    EXPECT_FLOAT_EQ(bot.clampVelocity, 150.0f) << "the first activation puts back what it found";
    Seconds(1.0);
    EXPECT_FLOAT_EQ(bot.clampVelocity, 270.0f) << "the second, what it found";
}

TEST_F(BotDriver, OnlyTheStartActivatesABotWithoutPreActive)
{
    BuildCrashRace({{false, {60, 0, 0}, true}});
    Player_Manger& bot = *riders[1];
    FirstFrameWithoutCountdown();
    Seconds(1.0);
    EXPECT_FALSE(bot.canRun);
    gameManager->StartGame();
    EXPECT_TRUE(bot.canRun);
    EXPECT_FLOAT_EQ(bot.clampVelocity, 270.0f);
}

// The start advantage ends by setting a value: a landing boost taken meanwhile is wiped, and its own
// later -100 then leaves the limit 100 below where it started.
TEST_F(BotDriver, TheAbsoluteResetAfterABoostLeavesTheLimitAHundredBelow)
{
    BuildCrashRace({{false, {60, 0, 0}, true}});
    Player_Manger& bot = *riders[1];
    FirstFrameWithoutCountdown();
    gameManager->StartGame();
    // The test places the bot by hand, so physics must not pull it down while the air time builds
    // up.
    bot.m_Rigidbody->isKinematic = true;
    Vector3 p = bot.transform().position();
    bot.transform().SetPosition({p.x, 60.0f, p.z});
    while (bot.airTime <= 2.0f)
        Frames(1);
    bot.transform().SetPosition({p.x, 5.0f, p.z});
    Frames(2); // lands with more than 2 s of flight: +100
    EXPECT_FLOAT_EQ(bot.clampVelocity, 370.0f);
    // 200 lies between the boosted 370 and the reset value 150, so the loop stops at the reset
    // whichever frame it falls in.
    while (bot.clampVelocity > 200.0f)
        Frames(1);
    EXPECT_FLOAT_EQ(bot.clampVelocity, 150.0f);
    Seconds(3.0);
    EXPECT_FLOAT_EQ(bot.clampVelocity, 50.0f);
}

TEST_F(BotDriver, HeadingsAreAbsoluteWithinFiftyFiveDegreesOfStraightDown)
{
    BuildCrashRace({{false, {60, 0, 0}, true}});
    Player_Manger& bot = *riders[1];
    Driver(bot).inputDelay = 0.0f;
    FirstFrameWithoutCountdown();
    bot.transform().SetEulerAngles({0, 170, 0}); // facing uphill before the start
    gameManager->StartGame();
    for (int i = 0; i < 12; ++i) {
        Seconds(1.0);
        // DeltaAngle gives a signed turn, so a yaw of 350 counts as -10 and not as far outside the
        // limit.
        const float yaw = engine::Mathf::DeltaAngle(0.0f, bot.transform().eulerAngles().y);
        EXPECT_LE(std::abs(yaw), 56.0f) << "second " << i;
    }
}

TEST_F(BotDriver, TheTagKeepsItsSizeOnScreenAtAnyDistance)
{
    BuildCrashRace();
    FirstFrameWithoutCountdown();
    engine::Camera& camera = *engine::Camera::main();
    camera.transform().SetPosition({0, 0, 0});
    camera.transform().SetRotation(engine::Quaternion::identity());
    engine::GameObject& holder = engine.CreateGameObject("Holder");
    // Size on screen shrinks with depth, so from 50 to 400 the scale has to grow eightfold to
    // cover the same pixels.
    for (float distance : {50.0f, 400.0f}) {
        SCOPED_TRACE(distance);
        holder.transform().SetPosition({5, 3, distance});
        BotHandler::GobleScaleRetainer(holder.transform(), camera, 24.0f);
        const float s = holder.transform().localScale().x;
        const Vector3 low = camera.WorldToScreenPoint(holder.transform().position());
        const Vector3 high = camera.WorldToScreenPoint(holder.transform().position() + Vector3(0, s, 0));
        EXPECT_NEAR(std::abs(high.y - low.y), 24.0f, 0.5f) << "one unit of scale covers 24 pixels";
        EXPECT_FLOAT_EQ(holder.transform().localScale().y, s);
    }
}

} // namespace
