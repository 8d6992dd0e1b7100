/*
 * Checks what a rider's time in the air brings about: the tick count, the flip, the landing boost,
 * the vibration and sound, and the downward push. One set of cases lifts kinematic riders above
 * the ground and puts them back, so the rider's own ground test begins and ends each flight on a
 * chosen tick. The other floats real bodies without gravity and reads the push from the change in
 * vertical velocity. Both stop the countdown and start riders by hand.
 */
#include "game/race/RaceFixture.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

#include <cmath>

namespace {

using racetest::RaceFixture;
using racetest::RiderOptions;
using racetest::Ticks;

// Riders held by the test on a kinematic body: lifted off the ground and put back on it, so each flight
// lasts exactly the ticks a case asks for. The ground test and the routines are the real ones.
class Flight : public RaceFixture {
protected:
    static constexpr float kGroundY = 5.0f; // within groundCheckDistance of the ground
    static constexpr float kAirY = 60.0f;

    void SetUpRace(bool withBot = false)
    {
        std::vector<RiderOptions> bots;
        if (withBot)
            bots.push_back({false, {30, 0, 0}, false});
        BuildRace(LevelType::greenLevel, bots);
        FirstFrameWithoutCountdown();
        for (Player_Manger* rider : riders) {
            // StartRunning makes the body dynamic again, so the kinematic flag has to be set after
            // it; otherwise physics would move the rider between the chosen heights.
            rider->StartRunning();
            rider->m_Rigidbody->isKinematic = true;
            Place(*rider, kGroundY);
        }
        Frames(4);
        for (Player_Manger* rider : riders)
            ASSERT_TRUE(rider->isGrounded);
    }
    void Place(Player_Manger& rider, float y)
    {
        engine::Vector3 p = rider.transform().position();
        p.y = y;
        rider.transform().SetPosition(p);
    }
    // Keeps the rider up until its air time has counted n ticks; the frame after puts it down.
    void FlyUntilTicks(Player_Manger& rider, int n)
    {
        Place(rider, kAirY);
        // Ticks repeats the rider's own float additions, which is why exact comparison works here;
        // n * 0.05f could round differently and the loop would miss its target.
        const float target = Ticks(n);
        // A tick takes three frames at the default 60 fps, plus eight to spare: 41 ticks may use
        // up to 131 frames. A smaller dt needs more frames per tick, so this helper suits only
        // cases that keep the default.
        for (int i = 0; i < 3 * n + 8 && rider.airTime != target; ++i)
            Frames(1);
        ASSERT_EQ(rider.airTime, target);
    }
    void Land(Player_Manger& rider)
    {
        // One frame is enough for the rider to find the ground and settle the flight: total,
        // boost, sound and the reset of airTime.
        Place(rider, kGroundY);
        Frames(1);
        ASSERT_TRUE(rider.isGrounded);
    }
    void Fly(Player_Manger& rider, int ticks)
    {
        FlyUntilTicks(rider, ticks);
        Land(rider);
    }
    // The trigger stays set after a landing, because the fixture's controller has no transition to
    // consume it.
    bool FlipSet(Player_Manger& rider) { return rider.myAnimator->GetTrigger("Flip"); }
};

TEST_F(Flight, AirTimeCountsTicksOfFloatAndFortyTicksAreNotTwoSeconds)
{
    SetUpRace();
    Player_Manger& player = *riders[0];
    Place(player, kAirY);
    Frames(1);
    EXPECT_FALSE(player.isGrounded);
    EXPECT_TRUE(player.isInAir);
    EXPECT_EQ(player.airTime, 0.05f) << "the first tick comes at once";
    EXPECT_TRUE(uiManager->airTimeCounter->gameObject().activeSelf());
    for (int tick = 2; tick <= 40; ++tick) {
        Frames(3);
        ASSERT_EQ(player.airTime, Ticks(tick)) << "tick " << tick;
    }
    // Forty float additions of 0.05 stop just short of 2, so this flight does not count as longer
    // than two seconds and earns neither flip nor boost.
    EXPECT_EQ(player.airTime, 1.9999992f);
    EXPECT_FALSE(player.hasFlipped);

    Land(player);
    EXPECT_EQ(player.clampVelocity, 150.0f) << "a flight ending on the 40th tick gives no boost";
    EXPECT_FALSE(player.boostParameters->isPlaying());
    EXPECT_EQ(player.totalAirTime, 1.9999992f);
    EXPECT_EQ(player.airTime, 0.0f);
    EXPECT_FALSE(uiManager->airTimeCounter->gameObject().activeSelf());
    EXPECT_FALSE(FlipSet(player));
}

// A flight of 2.0 s of game time is 41 ticks at every ordinary frame rate: the first at take-off, one
// every 0.05 s after it. The flip comes with the 41st.
class FlightAtFrameRate : public Flight, public testing::WithParamInterface<double> {};

TEST_P(FlightAtFrameRate, TwoSecondsInTheAirGiveTheFortyFirstTickAndTheFlip)
{
    dt = GetParam();
    SetUpRace();
    Player_Manger& player = *riders[0];
    Place(player, kAirY);
    Frames(1); // the first frame in the air: the flight's clock starts here
    ASSERT_TRUE(player.isInAir);
    const double takeOff = engine.clockTime();
    const int frames = static_cast<int>(std::lround(2.0 / dt));
    for (int i = 0; i < frames; ++i) {
        Frames(1);
        const double flown = engine.clockTime() - takeOff;
        // The first tick is counted at take-off, so air time runs ahead of the clock by up to one
        // tick: at 0.05 s flown it already reads 0.10. The extra 1e-4 absorbs float rounding.
        ASSERT_NEAR(player.airTime, flown, 0.05 + 1e-4) << "air time keeps up with game time at " << flown << " s";
        // The last frame is left out, as the 41st tick falls due on it.
        if (i < frames - 1) {
            ASSERT_FALSE(player.hasFlipped) << "flipped after " << flown << " s";
        }
    }
    EXPECT_EQ(player.airTime, Ticks(41));
    Frames(1); // the rider reads the tick in its next frame
    EXPECT_TRUE(player.hasFlipped);
    EXPECT_TRUE(FlipSet(player));
    Land(player);
    EXPECT_EQ(player.clampVelocity, 250.0f) << "a landing after 41 ticks is boosted";
}

// The 0.05 s tick is a whole number of frames at each rate: 3, 5 and 6. Two seconds are then 120,
// 200 or 240 frames, giving 40 ticks after the one at take-off.
INSTANTIATE_TEST_SUITE_P(Flight, FlightAtFrameRate, testing::Values(1.0 / 60.0, 1.0 / 100.0, 1.0 / 120.0));

TEST_F(Flight, TheFortyFirstTickBoostsTheLandingForThreeSeconds)
{
    SetUpRace();
    Player_Manger& player = *riders[0];
    Fly(player, 41);
    EXPECT_EQ(player.clampVelocity, 250.0f);
    EXPECT_TRUE(player.boostParameters->isPlaying());
    EXPECT_FLOAT_EQ(player.totalAirTime, 2.05f);
    Seconds(2.9);
    EXPECT_EQ(player.clampVelocity, 250.0f);
    Seconds(0.2);
    EXPECT_EQ(player.clampVelocity, 150.0f);
}

TEST_F(Flight, TwoBoostsWithinThreeSecondsStackAndEachIsTakenBackOnItsOwn)
{
    SetUpRace();
    Player_Manger& player = *riders[0];
    Fly(player, 41);
    const double first = engine.clockTime();
    Frames(2);
    Fly(player, 41);
    const double second = engine.clockTime();
    // The second landing comes about 2.07 s after the first: two frames on the ground, 121 in the
    // air, one to land. The first boost therefore runs out while the second still has some two
    // seconds left, so 350 falls to 250 before it falls to 150.
    ASSERT_LT(second - first, 3.0);
    EXPECT_EQ(player.clampVelocity, 350.0f);
    Seconds(first + 3.1 - engine.clockTime());
    EXPECT_EQ(player.clampVelocity, 250.0f);
    Seconds(second + 3.1 - engine.clockTime());
    EXPECT_EQ(player.clampVelocity, 150.0f);
}

TEST_F(Flight, ThePlayerFlipsOncePerFlightPastTwoSeconds)
{
    SetUpRace();
    Player_Manger& player = *riders[0];
    FlyUntilTicks(player, 40);
    // The third of these frames brings the 41st tick, but the rider reads it a frame later, so
    // there is no flip yet. The next call finds its target already reached and runs no frame.
    Frames(3);
    EXPECT_FALSE(player.hasFlipped);
    FlyUntilTicks(player, 41);
    Frames(1); // the first frame that sees more than 2 s
    EXPECT_TRUE(player.hasFlipped);
    EXPECT_TRUE(FlipSet(player));
    player.myAnimator->ResetTrigger("Flip");
    FlyUntilTicks(player, 50);
    EXPECT_FALSE(FlipSet(player)) << "once per flight";
    Land(player);
    EXPECT_FALSE(player.hasFlipped);
    // Tick 41 is read in the frame after it, and Fly lands in the frame after its last tick. A
    // 42nd tick keeps the rider up long enough to flip.
    Fly(player, 42);
    EXPECT_TRUE(FlipSet(player)) << "the next long flight flips again";
}

TEST_F(Flight, ABotNeverFlipsButGetsTheLandingBoost)
{
    SetUpRace(true);
    Player_Manger& bot = *riders[1];
    FlyUntilTicks(bot, 45);
    Frames(2);
    EXPECT_FALSE(bot.hasFlipped);
    EXPECT_FALSE(FlipSet(bot));
    Land(bot);
    EXPECT_EQ(bot.clampVelocity, 250.0f);
}

TEST_F(Flight, TheLightVibrationAndLandingSoundComeOnlyAfterASecondInTheAir)
{
    store->SetInt("Vibration", 1);
    SetUpRace();
    Player_Manger& player = *riders[0];
    engine::LogCapture log;
    Fly(player, 19); // 0.95 s
    EXPECT_EQ(log.Count("Haptics: light impact"), 0);
    EXPECT_FALSE(player.landEffect->isPlaying());
    Frames(2);
    Fly(player, 25);
    EXPECT_EQ(log.Count("Haptics: light impact"), 1);
    EXPECT_TRUE(player.landEffect->isPlaying());
}

TEST_F(Flight, NoVibrationWhenTheSettingIsMissing)
{
    SetUpRace();
    Player_Manger& player = *riders[0];
    engine::LogCapture log;
    Fly(player, 30);
    EXPECT_EQ(log.Count("Haptic"), 0);
    EXPECT_TRUE(player.landEffect->isPlaying());
}

// Free flight of a real body with gravity off: the velocity shows what the rider pushes. Every push is an
// acceleration already scaled by the frame time and applied over one physics step, so a window of W
// seconds changes the velocity by a * W * fixedDeltaTime.
class Dive : public RaceFixture {
protected:
    Player_Manger& SetUpHighRider()
    {
        Player_Manger& player = BuildRace();
        FirstFrameWithoutCountdown();
        // With no gravity, no ground in reach and no speed limit of 150 to cut the velocity back,
        // the rider's own push is left as the only vertical change.
        player.m_Rigidbody->useGravity = false;
        player.transform().SetPosition({0, 500, 0});
        player.clampVelocity = 10000.0f;
        player.m_Rigidbody->SetVelocity({});
        return player;
    }
    float VyAt(Player_Manger& rider, double secondsSinceStart)
    {
        // Waits for a moment counted from start, not for a span, so that rounding to whole frames
        // does not add up over samples. Ask for moments in rising order; one already past runs no
        // frames.
        Seconds(start + secondsSinceStart - engine.clockTime());
        return rider.m_Rigidbody->velocity().y;
    }
    double start = 0.0;
};

TEST_F(Dive, HoldingDivesOnlyFromTheSecondSecondOfAFlight)
{
    Player_Manger& player = SetUpHighRider();
    Pointer(engine::PointerEvent::Type::Down, 270, 600);
    Frames(20);
    ASSERT_TRUE(inputManager->isHold);
    player.StartRunning();
    start = engine.clockTime();
    const float boost = player.boost;

    // Both samples lie in the first second. With a boost of 60 the push is 50 downward, against
    // 240 for the dive measured below, so a 10 % tolerance tells them apart.
    const float glide0 = VyAt(player, 0.3);
    const float glide1 = VyAt(player, 0.8);
    EXPECT_FALSE(player.canGoDown);
    const float step = engine::Time::fixedDeltaTime();
    EXPECT_NEAR(glide1 - glide0, -(5.0f / 6.0f) * boost * 0.5f * step, 0.1f * boost * 0.5f * step);

    const float dive0 = VyAt(player, 1.3);
    EXPECT_TRUE(player.canGoDown);
    const float dive1 = VyAt(player, 1.8);
    EXPECT_NEAR(dive1 - dive0, -4.0f * boost * 0.5f * step, 0.1f * 4.0f * boost * 0.5f * step);
    EXPECT_GT(player.mesh->transform().localEulerAngles().x, 20.0f) << "the mesh pitches toward 80";
}

TEST_F(Dive, WithoutAHoldTheRiderOnlyGlides)
{
    Player_Manger& player = SetUpHighRider();
    player.StartRunning();
    start = engine.clockTime();
    const float v0 = VyAt(player, 1.3);
    const float v1 = VyAt(player, 1.8);
    // The permission alone does not dive: past the first second but without a hold, the push stays
    // at the gliding rate.
    EXPECT_TRUE(player.canGoDown);
    const float step = engine::Time::fixedDeltaTime();
    EXPECT_NEAR(v1 - v0, -(5.0f / 6.0f) * player.boost * 0.5f * step, 0.1f * player.boost * 0.5f * step);
}

TEST_F(Dive, ANoAirZoneForcesTheDiveFromTheFirstFrameWithoutATouch)
{
    Player_Manger& player = SetUpHighRider();
    Begin();
    engine::GameObject& zone = engine.CreateGameObject("NoAirZone");
    zone.layer = engine::Layer::NoAirZone;
    zone.transform().SetPosition({0, 500, 20});
    // The near face stands at z = 15, which the rider, flying at 60 units per second from z = 0,
    // meets after roughly a quarter of a second. The samples then end near 0.7 s, before canGoDown
    // could explain a dive.
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {100, 200, 10};
    End();
    player.StartRunning();
    player.m_Rigidbody->SetVelocity({0, 0, 60});
    start = engine.clockTime();
    for (int i = 0; i < 200 && !player.bringPlayerDown; ++i)
        Frames(1);
    ASSERT_TRUE(player.bringPlayerDown);
    ASSERT_FALSE(player.canGoDown) << "still in the first second of the flight";
    const double entered = engine.clockTime() - start;
    const float v0 = VyAt(player, entered + 0.05);
    const float v1 = VyAt(player, entered + 0.45);
    const float step = engine::Time::fixedDeltaTime();
    EXPECT_NEAR(v1 - v0, -4.0f * player.boost * 0.4f * step, 0.1f * 4.0f * player.boost * 0.4f * step);
}

// The finger's hold dives every rider whose flight has passed its first second, bots included: the bots
// read the same touch state as the player.
TEST_F(Dive, HoldingDivesEveryBotPastItsFirstSecondInTheAir)
{
    BuildRace(LevelType::greenLevel, {{false, {200, 0, 0}, false}, {false, {-200, 0, 0}, false}});
    FirstFrameWithoutCountdown();
    Player_Manger& early = *riders[1];
    Player_Manger& late = *riders[2];
    for (Player_Manger* bot : {&early, &late}) {
        bot->m_Rigidbody->useGravity = false;
        bot->transform().SetPosition(bot->transform().position() + engine::Vector3(0, 500, 0));
        bot->clampVelocity = 10000.0f;
        bot->m_Rigidbody->SetVelocity({});
    }
    Pointer(engine::PointerEvent::Type::Down, 270, 600);
    Frames(20);
    ASSERT_TRUE(inputManager->isHold);
    early.StartRunning();
    start = engine.clockTime();
    Seconds(0.7);
    late.StartRunning(); // airborne 0.7 s after the first

    // At 1.3 s the late bot has flown 0.6 s, and 0.3 s later 0.9 s, so one hold is measured on
    // both sides of the one second limit over the same frames.
    Seconds(start + 1.3 - engine.clockTime());
    ASSERT_TRUE(early.canGoDown);
    ASSERT_FALSE(late.canGoDown);
    const float early0 = early.m_Rigidbody->velocity().y, late0 = late.m_Rigidbody->velocity().y;
    Seconds(0.3);
    ASSERT_FALSE(late.canGoDown) << "0.9 s into its flight";
    const float step = engine::Time::fixedDeltaTime();
    const float dive = -4.0f * early.boost * 0.3f * step;
    const float glide = -(5.0f / 6.0f) * late.boost * 0.3f * step;
    EXPECT_NEAR(early.m_Rigidbody->velocity().y - early0, dive, 0.1f * std::abs(dive)) << "past its first second";
    EXPECT_NEAR(late.m_Rigidbody->velocity().y - late0, glide, 0.1f * std::abs(glide)) << "in its first second";
}

} // namespace
