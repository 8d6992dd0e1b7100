/*
 * Checks how haptic kinds turn into vibrator pulses and when the vibrator is made and dropped. A
 * factory set by the fixture hands Haptics a scripted vibrator that records its pulses, while the
 * fixture keeps a plain pointer to it and counts how many were made. Haptics holds its state
 * statically, so the fixture resets it before and after each test.
 */
#include "engine/core/Debug.h"
#include "platform/Haptics.h"
#include "platform/ScriptedVibrator.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::Haptics;
using platform::ScriptedVibrator;

class PlatformHaptics : public testing::Test {
protected:
    PlatformHaptics()
    {
        Haptics::SwitchOff();
        Haptics::SetVibratorFactory([this] {
            auto v = std::make_unique<ScriptedVibrator>();
            last = v.get();
            ++made;
            return v;
        });
    }
    ~PlatformHaptics() override
    {
        Haptics::SwitchOff();
        // The factory captures this fixture, so it must be gone before the fixture is.
        Haptics::SetVibratorFactory(nullptr);
    }
    // Haptics owns the vibrator, so this pointer must not be followed after SwitchOff.
    ScriptedVibrator* last = nullptr;
    int made = 0;
};

TEST_F(PlatformHaptics, EachImpactIsHandedOverAsADurationAndAnAmplitudeWithOneLogLine)
{
    struct Case {
        HapticFeedback kind;
        bool plays;
        ScriptedVibrator::Pulse pulse;
    };
    Haptics::SwitchOn();
    for (const Case& c : {Case{HapticFeedback::selection, false, {}}, Case{HapticFeedback::lightImpact, true, {15, 10}},
                          Case{HapticFeedback::mediumImpact, true, {30, 210}},
                          Case{HapticFeedback::heavyImpact, true, {50, 255}}, Case{HapticFeedback::success, false, {}},
                          Case{HapticFeedback::warning, false, {}}, Case{HapticFeedback::error, false, {}}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // One vibrator serves all the cases, so earlier pulses are cleared.
        last->pulses.clear();
        engine::LogCapture log;
        Haptics::Vibrate(c.kind);
        ASSERT_EQ(last->pulses.size(), c.plays ? 1u : 0u);
        EXPECT_EQ(log.Count("Haptics:"), c.plays ? 1 : 0);
        if (c.plays) {
            EXPECT_EQ(last->pulses.front(), c.pulse);
        }
    }
}

TEST_F(PlatformHaptics, SwitchingOnTwiceKeepsOneVibratorAndOffDropsIt)
{
    EXPECT_FALSE(Haptics::hasVibrator());
    engine::LogCapture log;
    Haptics::Vibrate(HapticFeedback::heavyImpact);
    EXPECT_EQ(log.Count("Haptics:"), 0) << "ignored without a vibrator";

    Haptics::SwitchOn();
    ScriptedVibrator* first = last;
    Haptics::SwitchOn();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Haptics::vibrator(), first);
    Haptics::Vibrate(HapticFeedback::lightImpact);
    EXPECT_EQ(first->pulses.size(), 1u);

    Haptics::SwitchOff();
    EXPECT_FALSE(Haptics::hasVibrator());
    Haptics::Vibrate(HapticFeedback::lightImpact);
    // The count is still 1, from the single pulse played while switched on.
    EXPECT_EQ(log.Count("Haptics:"), 1);
    Haptics::SwitchOn();
    EXPECT_EQ(made, 2) << "a switch-on after a switch-off makes a fresh one";
}

} // namespace
