/*
 * Drives particle systems through whole engine frames and checks how many particles live, when
 * emission and playing end, and where particles go. The fixture hands out silent systems, so
 * particles come from what a test configures or emits. Playback tests set the timing fields, call
 * Play, step the engine by a fixed frame time and compare counts. Emit bypasses playback and
 * creates particles at once, which lets the cone test read velocities before a frame has changed
 * them. The preset test builds its systems through the factories instead.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Fifty of these steps make one second, so frame counts below turn into times as frames * 0.02.
constexpr double kDt = 0.02;

class ParticleTest : public ::testing::Test {
protected:
    // Makes another object on each call, so one test can hold several independent systems.
    // Stopping with true clears living particles, and the zero rate leaves bursts, Emit or a rate
    // set by the test as the sources.
    ParticleSystem& System()
    {
        auto& go = GameObject::Create("Fx");
        auto& p = go.AddComponent<ParticleSystem>();
        p.playOnAwake = false;
        p.Stop(true);
        p.rateOverTime = 0.0f;
        return p;
    }
    Engine engine;
};

TEST_F(ParticleTest, BurstsEmitTheirCountAtTheirTime)
{
    auto& p = System();
    // The first burst gives 30 at t = 0. The second gives 10 at 0.45 and, one interval of 0.2
    // later, 10 more at 0.65, hence 30, 40 and 50. The five second lifetime keeps deaths out of
    // the counts.
    p.bursts = {{0.0f, 30, 1, 0.1f}, {0.45f, 10, 2, 0.2f}};
    p.startLifetime = {5, 5};
    p.looping = false;
    p.duration = 2.0f;
    EXPECT_FALSE(p.isPlaying());
    p.Play();
    EXPECT_TRUE(p.isPlaying());
    engine.RunFrames(1, kDt);
    EXPECT_EQ(p.particleCount(), 30);
    engine.RunFrames(24, kDt); // t = 0.5
    EXPECT_EQ(p.particleCount(), 40);
    engine.RunFrames(10, kDt); // t = 0.7: the second cycle (0.65) of the second burst
    EXPECT_EQ(p.particleCount(), 50);
    engine.RunFrames(20, kDt);
    EXPECT_EQ(p.particleCount(), 50);
}

TEST_F(ParticleTest, ContinuousRateAndMaximum)
{
    auto& p = System();
    p.rateOverTime = 100.0f;
    p.startLifetime = {10, 10};
    p.Play();
    engine.RunFrames(50, kDt); // one second
    // Two particles are due per frame; the tolerance of one allows for rounding in the accumulated
    // time.
    EXPECT_NEAR(p.particleCount(), 100, 1);
    p.maxParticles = 120;
    // Uncapped, this second would bring the count to about 200. Nothing dies within the ten second
    // lifetime, so the cap is met exactly.
    engine.RunFrames(50, kDt);
    EXPECT_EQ(p.particleCount(), 120);
}

TEST_F(ParticleTest, NonLoopingSystemStopsPlayingWhenItsParticlesDie)
{
    auto& p = System();
    p.looping = false;
    p.duration = 0.2f;
    p.rateOverTime = 50.0f;
    p.startLifetime = {0.3f, 0.3f};
    p.Play();
    engine.RunFrames(5, kDt);
    EXPECT_TRUE(p.isEmitting());
    engine.RunFrames(10, kDt); // 0.3 s: emission over, particles left
    EXPECT_FALSE(p.isEmitting());
    EXPECT_TRUE(p.isPlaying());
    EXPECT_GT(p.particleCount(), 0);
    // Now t = 0.7: the last particles, born by 0.2, were due to die by about 0.5.
    engine.RunFrames(20, kDt);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_FALSE(p.IsAlive());
}

TEST_F(ParticleTest, StopKeepsTheLivingUnlessCleared)
{
    auto& p = System();
    p.rateOverTime = 100.0f;
    p.startLifetime = {1, 1};
    p.Play();
    engine.RunFrames(10, kDt);
    int alive = p.particleCount();
    ASSERT_GT(alive, 0);
    p.Stop();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(p.IsAlive());
    engine.RunFrames(1, kDt);
    EXPECT_EQ(p.particleCount(), alive); // none born, none dead yet
    p.Stop(true);
    EXPECT_EQ(p.particleCount(), 0);
    // Deactivating the object ends the effect.
    p.Play();
    engine.RunFrames(5, kDt);
    p.gameObject().SetActive(false);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(ParticleTest, GravityAndSimulationSpace)
{
    auto& world = System();
    world.simulationSpace = ParticleSpace::World;
    world.startSpeed = {0, 0};
    world.gravityModifier = 1.0f;
    world.startLifetime = {10, 10};
    world.shape = ParticleShape::Point;
    auto& local = System();
    local.simulationSpace = ParticleSpace::Local;
    local.startSpeed = {0, 0};
    local.startLifetime = {10, 10};
    local.shape = ParticleShape::Point;
    world.Emit(1);
    local.Emit(1);
    engine.RunFrames(50, kDt); // one second of fall
    // The tolerance covers stepwise integration: adding velocity before position at 0.02 s gives
    // about -5.00 instead of the exact -4.905.
    EXPECT_NEAR(world.particles()[0].position.y, -0.5f * 9.81f, 0.2f);
    // Moving the emitters: world particles stay put, local ones ride along.
    world.transform().SetPosition({100, 0, 0});
    local.transform().SetPosition({100, 0, 0});
    Vector3 before = world.particles()[0].position;
    engine.RunFrames(1, kDt);
    EXPECT_NEAR(world.particles()[0].position.x, before.x, 1e-4f);
    // A local particle is stored relative to its emitter, so it must go through the transform
    // before its world x can be compared.
    EXPECT_NEAR(local.transform().TransformPoint(local.particles()[0].position).x, 100.0f, 1e-4f);
}

TEST_F(ParticleTest, ConeEmitsForwardWithinItsAngle)
{
    auto& p = System();
    p.shape = ParticleShape::Cone;
    p.shapeAngle = 20.0f;
    p.shapeRadius = 0.0f;
    p.startSpeed = {5, 5};
    p.Emit(200);
    for (const Particle& q : p.particles())
        EXPECT_LE(Vector3::Angle(q.velocity, Vector3::forward()), 20.0f + 1e-3f);
}

TEST_F(ParticleTest, EffectsDoNotDrawFromTheGamesRandomNumbers)
{
    // The same seed is set twice: the first draw records the expected value, and the draw after
    // the effects matches it only if they left the shared sequence untouched.
    Random::InitState(42);
    std::uint32_t expected = Random::NextUInt();
    Random::InitState(42);
    auto& p = System();
    p.Emit(50);
    engine.RunFrames(3, kDt);
    EXPECT_EQ(Random::NextUInt(), expected);
}

TEST_F(ParticleTest, PresetsAreStoppedUntilPlayed)
{
    using Factory = ParticleSystem& (*)(GameObject&);
    for (Factory make : {&ParticlePresets::Confetti, &ParticlePresets::Dust, &ParticlePresets::SpeedLines,
                         &ParticlePresets::Sparks}) {
        auto& go = GameObject::Create("Fx");
        ParticleSystem& p = make(go);
        // Frames run before the check so that a preset starting itself on awake would show up
        // here.
        engine.RunFrames(3, kDt);
        EXPECT_FALSE(p.isPlaying());
        EXPECT_EQ(p.particleCount(), 0);
        p.Play();
        engine.RunFrames(10, kDt);
        EXPECT_GT(p.particleCount(), 0);
    }
}

} // namespace
