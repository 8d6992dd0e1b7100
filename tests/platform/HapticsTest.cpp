/*
 * Checks how Haptics turns feedback kinds into vibrator pulses and log lines, with a scripted
 * vibrator standing in for a real motor. The fixture installs a factory that SwitchOn uses to get
 * its vibrator, so a test steers and reads that object through `last` and counts creations in
 * `made`. A pulse only has somewhere to go between SwitchOn and SwitchOff, which is the order the
 * tests follow.
 */
#include "engine/core/Debug.h"
#include "platform/Haptics.h"
#include "platform/ScriptedVibrator.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Haptics;
using platform::ScriptedVibrator;

class PlatformHaptics : public testing::Test {
protected:
    PlatformHaptics()
    {
        // Haptics keeps static state: a vibrator left on by earlier code would make the next
        // SwitchOn skip the factory installed here.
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
        // The factory captures this fixture, which is about to be destroyed, so it must not stay
        // installed.
        Haptics::SetVibratorFactory(nullptr);
    }
    // Not owned: the unique_ptr goes to Haptics, so after a SwitchOff this must not be followed
    // until the factory has run again.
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
    // A pulse reads {milliseconds, amplitude}, so a light impact must arrive as 15 ms at amplitude
    // 10. The four kinds that are not impacts must leave neither a pulse nor a line.
    for (const Case& c : {Case{HapticFeedback::selection, false, {}}, Case{HapticFeedback::lightImpact, true, {15, 10}},
                          Case{HapticFeedback::mediumImpact, true, {30, 210}},
                          Case{HapticFeedback::heavyImpact, true, {50, 255}}, Case{HapticFeedback::success, false, {}},
                          Case{HapticFeedback::warning, false, {}}, Case{HapticFeedback::error, false, {}}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // One vibrator serves all the rows, so old pulses are dropped to let the size below count
        // this row alone.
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
    // One line in total since the capture opened, from the light impact played while switched on;
    // the pulses sent before and after that period add none.
    EXPECT_EQ(log.Count("Haptics:"), 1);
    Haptics::SwitchOn();
    EXPECT_EQ(made, 2) << "a switch-on after a switch-off makes a fresh one";
}

TEST_F(PlatformHaptics, WithoutAMotorOneLineSaysSoThenNothingUntilAPulsePlaysAgain)
{
    Haptics::SwitchOn();
    // Each step: whether a motor is there, then the lines the pulse writes.
    struct Step {
        bool motor;
        std::vector<std::string> lines;
    };
    const std::string none = "Haptics: no vibrator, so haptics are not played";
    const std::string light = "Haptics: light impact (15 ms, amplitude 10)";
    const Step steps[] = {
        {false, {none}}, {false, {}}, {false, {}},  // said once, then silence
        {true, {light}}, {true, {light}},           // a controller plugged in: every pulse its line
        {false, {none}}, {false, {}},               // unplugged again: said once more
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        last->motor = steps[i].motor;
        engine::LogCapture log;
        Haptics::Vibrate(HapticFeedback::lightImpact);
        EXPECT_EQ(log.lines(), steps[i].lines);
    }
    EXPECT_EQ(last->pulses.size(), std::size(steps)) << "every pulse is still handed to the vibrator";

    // A fresh vibrator without a motor says so again.
    Haptics::SwitchOff();
    // The last step left the old vibrator already reported as having no motor, so a line below
    // proves that the notice starts over with a new one. The factory has also moved `last` to the
    // new object.
    Haptics::SwitchOn();
    last->motor = false;
    engine::LogCapture log;
    Haptics::Vibrate(HapticFeedback::heavyImpact);
    Haptics::Vibrate(HapticFeedback::mediumImpact);
    EXPECT_EQ(log.lines(), std::vector<std::string>{none});
}

} // namespace
