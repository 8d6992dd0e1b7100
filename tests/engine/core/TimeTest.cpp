// The clocks: scaled and unscaled frame time, fixed steps from accumulated scaled time, the frame-time cap.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Time;

// Records what the clocks read inside each call.
class ClockProbe : public engine::Behaviour {
public:
    int fixedUpdates = 0;
    int updates = 0;
    std::vector<float> fixedDeltas, fixedTimes, updateDeltas, updateUnscaled, updateTimes;
    bool sawFixedFlagInFixedUpdate = true;
    bool sawFixedFlagInUpdate = false;

    void FixedUpdate() override
    {
        ++fixedUpdates;
        fixedDeltas.push_back(Time::deltaTime());
        fixedTimes.push_back(Time::time());
        sawFixedFlagInFixedUpdate = sawFixedFlagInFixedUpdate && Time::inFixedTimeStep();
    }
    void Update() override
    {
        ++updates;
        updateDeltas.push_back(Time::deltaTime());
        updateUnscaled.push_back(Time::unscaledDeltaTime());
        updateTimes.push_back(Time::time());
        sawFixedFlagInUpdate = sawFixedFlagInUpdate || Time::inFixedTimeStep();
    }
};

struct StepCase {
    const char* name;
    float timeScale;
    float fixedDeltaTime;
    int frames;
    double frameDt;
    int expectedSteps;
};

class FixedSteps : public testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, CountFollowsAccumulatedScaledTime)
{
    const StepCase& c = GetParam();
    Engine engine;
    auto& probe = GameObject::Create("clock").AddComponent<ClockProbe>();
    engine.SetTimeScale(c.timeScale);
    engine.SetFixedDeltaTime(c.fixedDeltaTime);
    engine.RunFrames(c.frames, c.frameDt);
    EXPECT_EQ(engine.fixedStepCount(), static_cast<std::uint64_t>(c.expectedSteps));
    EXPECT_EQ(probe.fixedUpdates, c.expectedSteps);
    EXPECT_EQ(probe.updates, c.frames); // frames run whatever the scale
}

INSTANTIATE_TEST_SUITE_P(
    Time, FixedSteps,
    testing::Values(
        // One real second of 60 frames.
        StepCase{"NormalSpeed", 1.0f, 0.02f, 60, 1.0 / 60.0, 50},
        // Slow motion with the step shortened to match: still 50 steps a real second.
        StepCase{"SlowMotionShortStep", 0.05f, 0.001f, 60, 1.0 / 60.0, 50},
        // Slow motion with the normal step: 0.05 s of game time holds two and a half steps.
        StepCase{"SlowMotionNormalStep", 0.05f, 0.02f, 60, 1.0 / 60.0, 2},
        StepCase{"HalfSpeed", 0.5f, 0.01f, 120, 1.0 / 120.0, 50},
        StepCase{"Frozen", 0.0f, 0.02f, 60, 1.0 / 60.0, 0},
        // A frame of a whole second counts as 1/3 s of game time: 16 steps of 0.02 s.
        StepCase{"LongFrameCapped", 1.0f, 0.02f, 1, 1.0, 16}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(Time, FrozenTimeRunsFramesWithZeroScaledTime)
{
    Engine engine;
    auto& probe = GameObject::Create("clock").AddComponent<ClockProbe>();
    engine.Frame(0.02); // started, one step
    engine.SetTimeScale(0.0f);
    engine.RunFrames(30, 0.02);
    EXPECT_EQ(probe.fixedUpdates, 1);
    EXPECT_EQ(probe.updates, 31);
    EXPECT_FLOAT_EQ(probe.updateDeltas.back(), 0.0f);
    EXPECT_FLOAT_EQ(probe.updateUnscaled.back(), 0.02f);
    EXPECT_NEAR(engine.clockTime(), 0.02, 1e-9);
    EXPECT_NEAR(engine.clockUnscaledTime(), 0.62, 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.62, 1e-6);
    EXPECT_EQ(Time::frameCount(), 31);
    // Coming back from zero does not release a burst of stored-up steps.
    engine.SetTimeScale(1.0f);
    engine.Frame(0.02);
    EXPECT_EQ(probe.fixedUpdates, 2);
}

TEST(Time, ScaledFrameTimeIsCappedAtAThirdOfASecond)
{
    struct Case {
        float scale;
        double realDt;
        float expectedDelta;
    };
    for (Case c : {Case{1.0f, 0.1, 0.1f}, Case{1.0f, 1.0, 1.0f / 3.0f}, Case{2.0f, 0.25, 1.0f / 3.0f},
                   Case{0.5f, 1.0, 1.0f / 3.0f}, Case{0.5f, 0.5, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", frame " << c.realDt << " s");
        Engine engine;
        auto& probe = GameObject::Create("clock").AddComponent<ClockProbe>();
        engine.SetTimeScale(c.scale);
        engine.Frame(c.realDt);
        ASSERT_EQ(probe.updates, 1);
        EXPECT_NEAR(probe.updateDeltas[0], c.expectedDelta, 1e-6);
        EXPECT_NEAR(probe.updateUnscaled[0], c.realDt, 1e-6);
        EXPECT_NEAR(engine.clockTime(), c.expectedDelta, 1e-6);
        EXPECT_NEAR(engine.clockUnscaledTime(), c.realDt, 1e-9);
    }
}

TEST(Time, InsideAFixedStepDeltaTimeIsTheStepLength)
{
    Engine engine;
    auto& probe = GameObject::Create("clock").AddComponent<ClockProbe>();
    engine.SetTimeScale(0.5f);
    engine.SetFixedDeltaTime(0.01f);
    engine.Frame(0.1); // 0.05 s of game time: five steps
    ASSERT_EQ(probe.fixedUpdates, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(probe.fixedDeltas[i], 0.01f);
        // The clock reads the step's own time inside it.
        EXPECT_NEAR(probe.fixedTimes[i], 0.01f * (i + 1), 1e-6);
    }
    EXPECT_TRUE(probe.sawFixedFlagInFixedUpdate);
    EXPECT_FALSE(probe.sawFixedFlagInUpdate);
    ASSERT_EQ(probe.updates, 1);
    EXPECT_FLOAT_EQ(probe.updateDeltas[0], 0.05f);
    EXPECT_FLOAT_EQ(probe.updateUnscaled[0], 0.1f);
    EXPECT_NEAR(probe.updateTimes[0], 0.05, 1e-6);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f); // between frames: the last frame's
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
}

TEST(Time, NegativeTimeScaleReadsAsZero)
{
    Engine engine;
    Time::SetTimeScale(-1.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    engine.Frame(0.02);
    EXPECT_EQ(engine.clockTime(), 0.0);
}

} // namespace
