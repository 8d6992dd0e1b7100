/*
 * Launches the crash race's ragdoll in two ways, by the finish throw and by an obstacle strike,
 * and measures its rigid bodies afterwards. ThrowAfter builds and starts a race, sets the air time
 * by hand and throws; the tests then step frames and read speeds, drag, the win screen and the
 * log. The strike test also respawns the player and checks that the ragdoll is switched off again.
 */
#include "game/race/CrashFixture.h"

#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"

#include <cmath>
#include <string>

namespace {

using engine::Vector3;
using racetest::CrashFixture;

class FinishThrow : public CrashFixture {
protected:
    // The air time is written after the race has started and just before the throw, so the throw
    // works from the test's value.
    Player_Manger& ThrowAfter(float totalAirTime)
    {
        Player_Manger& player = BuildCrashRace();
        StartAll();
        player.totalAirTime = totalAirTime;
        player.ThrowPlayer();
        return player;
    }
};

// One row of the table: 350 over the divisor is the launch speed, so 9.9 with 3.5 expects 100 and
// 50 with 1.7 expects about 206.
struct DivisorCase {
    float airTime;
    float divisor;
};

class ThrowDivisors : public FinishThrow, public testing::WithParamInterface<DivisorCase> {};

TEST_P(ThrowDivisors, EveryBodyLeavesAtThreeHundredFiftyOverTheDivisor)
{
    const DivisorCase& c = GetParam();
    EXPECT_FLOAT_EQ(RagdollManager::ThrowDivisor(c.airTime), c.divisor);
    Player_Manger& player = ThrowAfter(c.airTime);
    RagdollManager& ragdoll = Ragdoll(player);
    // Read before the frame runs, so speeds are measured along the direction held at the throw.
    const Vector3 forward = ragdoll.transform().forward();
    Frames(1);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_GE(ragdoll.rigidbodies.size(), 7u);
    for (const auto& body : ragdoll.rigidbodies) {
        SCOPED_TRACE(body->gameObject().name);
        EXPECT_NEAR(Vector3::Dot(body->velocity(), forward), 350.0f / c.divisor, 350.0f / c.divisor * 0.03f);
        EXPECT_FLOAT_EQ(body->drag, 0.1f);
        EXPECT_FLOAT_EQ(body->angularDrag, 0.1f);
    }
}

// 9.9 and 10.0 lie on either side of a step: an air time of exactly 10 already takes the smaller
// divisor.
INSTANTIATE_TEST_SUITE_P(AirTimes, ThrowDivisors,
                         testing::Values(DivisorCase{9.9f, 3.5f}, DivisorCase{10.0f, 2.5f}, DivisorCase{20.0f, 2.0f},
                                         DivisorCase{50.0f, 1.7f}),
                         [](const auto& info) {
                             return "AirTime" + std::to_string(static_cast<int>(info.param.airTime * 10.0f));
                         });

TEST_F(FinishThrow, TheWinScreenOpensOnceTheThrownBodyHasComeToRest)
{
    engine::LogCapture log;
    Player_Manger& player = ThrowAfter(0.0f);
    RagdollManager& ragdoll = Ragdoll(player);
    // A magnitude cannot be negative, so the later check for at least 0 proves that the listener
    // ran.
    float speedWhenReached = -1.0f;
    ragdoll.ReachedYardStick.AddListener([&] { speedWhenReached = ragdoll.hips->velocity().magnitude(); });
    Seconds(0.5);
    EXPECT_FALSE(winUI->activeSelf()) << "still flying";
    // Gives up after 720 frames, so a body that keeps moving fails the assertion instead of
    // hanging the test.
    for (int i = 0; i < 60 * 12 && !winUI->activeSelf(); ++i)
        Frames(1);
    ASSERT_TRUE(winUI->activeSelf()) << "came to rest on the flat ground";
    EXPECT_LE(speedWhenReached, 0.05f);
    EXPECT_GE(speedWhenReached, 0.0f);
    Seconds(3.0);
    EXPECT_EQ(log.Count("Reached"), 1) << "the rest check ends after it fired";
}

TEST_F(FinishThrow, ABodyThatNeverComesToRestOpensTheWinScreenAfterTwelveSecondsOfGameTime)
{
    engine::Physics::SetGravity({0, 0, 0}); // thrown into empty space, it glides on with little drag
    engine::LogCapture log;
    Player_Manger& player = ThrowAfter(0.0f);
    RagdollManager& ragdoll = Ragdoll(player);
    const float thrownAt = engine::Time::time();
    // Stops just short of 12 s; the five frames further down carry the clock over it, so the two
    // win screen checks enclose the limit.
    while (engine::Time::time() - thrownAt < 11.95f)
        Frames(1);
    EXPECT_FALSE(winUI->activeSelf());
    EXPECT_GT(ragdoll.hips->velocity().magnitude(), 1.0f);
    Frames(5);
    EXPECT_TRUE(winUI->activeSelf());
    EXPECT_EQ(log.Count("Reached"), 1);
    EXPECT_EQ(log.Count("counted as at rest"), 1);
    // Gravity is set through a static function, so the test puts it back itself. Only EXPECT
    // checks come before, so a failed one still reaches this line.
    engine::Physics::SetGravity({0, -9.81f, 0});
}

TEST_F(FinishThrow, AStrikeKnocksTheBodyOffWithOneImpulseOnTheHipsAndRespawnStandsItBackUp)
{
    Player_Manger& player = BuildCrashRace();
    StartAll();
    RagdollManager& ragdoll = Ragdoll(player);
    std::vector<std::pair<Vector3, engine::Quaternion>> pose;
    for (const auto& body : ragdoll.rigidbodies)
        pose.push_back({body->transform().localPosition(), body->transform().localRotation()});
    const Vector3 forward = ragdoll.transform().forward();
    const float hipsMass = ragdoll.hips->mass;
    player.GotStruchByObstracle();
    engine::Time::SetTimeScale(1.0f); // watch it at full speed
    engine::Time::SetFixedDeltaTime(0.02f);
    Frames(1);
    // The joints share the hips' push with the rest of the body in the same step: the momentum is 400.
    float momentum = 0.0f;
    // Forces between jointed bodies cancel in the sum, so the total shows the impulse however the
    // joints divide it.
    for (const auto& body : ragdoll.rigidbodies)
        momentum += body->mass * Vector3::Dot(body->velocity(), forward);
    EXPECT_NEAR(momentum, 400.0f, 40.0f);
    // Alone, the hips would leave at 400 over their mass; the joints take a share, so 30 percent
    // of that is the floor.
    EXPECT_GT(Vector3::Dot(ragdoll.hips->velocity(), forward), 400.0f / hipsMass * 0.3f) << "the hips lead";
    for (const auto& body : ragdoll.rigidbodies)
        EXPECT_FLOAT_EQ(body->drag, 0.2f);

    Seconds(4.0);
    gameManager->previousCheckPoint = nullptr;
    player.Respawn(player.transform().position());
    for (size_t i = 0; i < ragdoll.rigidbodies.size(); ++i) {
        const auto& body = ragdoll.rigidbodies[i];
        EXPECT_TRUE(body->isKinematic);
        if (i > 0 || body->gameObject().transform().parent() != &ragdoll.transform())
            continue;
        EXPECT_LT(Vector3::Distance(body->transform().localPosition(), pose[i].first), 1e-4f);
    }
    for (const auto& collider : ragdoll.colliders)
        EXPECT_FALSE(collider->enabled);
    EXPECT_TRUE(ragdoll.myAnimator->enabled);
}

} // namespace
