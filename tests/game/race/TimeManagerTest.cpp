/*
 * Checks how slow motion, resume and pause change the engine's time scale, with the fixed step
 * kept in proportion. Set-up builds a race and runs its first frame before taking the shared
 * TimeManager. Waits are mostly counted in real seconds, because game time is the very thing being
 * slowed.
 */
#include "game/race/CrashFixture.h"

namespace {

using racetest::CrashFixture;

class TimeControl : public CrashFixture {
protected:
    void SetUp() override
    {
        BuildCrashRace();
        FirstFrameWithoutCountdown();
        time = TimeManager::instance.get();
        ASSERT_NE(time, nullptr);
    }
    // The step shrinks with the scale, 0.02 times 0.05 giving 0.001, so physics still runs about
    // 50 steps per real second.
    void ExpectSpeed(float scale, const char* when)
    {
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), scale) << when;
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f * scale) << when;
    }
    TimeManager* time = nullptr;
};

TEST_F(TimeControl, TheStrikesSlowMotionRunsForTwoSecondsOfRealTime)
{
    time->DoSlowmotion();
    ExpectSpeed(0.05f, "at once");
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.001f);
    const float gameStart = engine::Time::time();
    RealSeconds(1.95);
    ExpectSpeed(0.05f, "1.95 s of real time later");
    EXPECT_NEAR(engine::Time::time() - gameStart, 1.95f * 0.05f, 0.01f) << "game time crawls";
    RealSeconds(0.1);
    ExpectSpeed(1.0f, "2 s of real time later");
}

TEST_F(TimeControl, ResumeDuringTheSlowMotionIsAtOnceAndTheLateStopChangesNothing)
{
    time->DoSlowmotion();
    RealSeconds(1.0);
    time->Resume();
    ExpectSpeed(1.0f, "resumed");
    // Together with the first second this passes the 2 s mark at which the slow motion would have
    // ended.
    RealSeconds(1.1);
    ExpectSpeed(1.0f, "after the pending stop");
    time->DoSlowmotionNonStop(); // a later call overwrites; nothing ends it
    ExpectSpeed(0.1f, "a gate's slow motion");
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.002f);
    RealSeconds(5.0);
    ExpectSpeed(0.1f, "still, 5 s later");
}

TEST_F(TimeControl, ThePauseTweenSlowsItsOwnClockAndNeverQuiteStops)
{
    time->Pause();
    float last = 1.0f;
    float afterHalfASecond = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        const float scale = engine::Time::timeScale();
        EXPECT_LE(scale, last) << "frame " << frame;
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f * scale) << "frame " << frame;
        last = scale;
        if (frame == 29)
            afterHalfASecond = scale;
    }
    // The tween advances by game time, so each drop in scale also slows its own progress and the
    // scale stays above zero.
    EXPECT_GT(afterHalfASecond, 0.0f) << "0.5 s of real time is far less than 0.5 s of its own clock";
    EXPECT_LT(last, 0.6f);
    time->Resume();
    ExpectSpeed(1.0f, "resumed");
}

} // namespace
