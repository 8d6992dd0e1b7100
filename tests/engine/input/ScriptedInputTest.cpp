/*
 * Tests the text scripts that replay pointer, key and axis input. ScriptedInput::Parse turns text
 * into timed entries or a single error line, and Load does the same from a file. Feed then hands
 * over the entries that have fallen due, and InputSystem::ProcessFrame acts on them, so each
 * simulated frame calls Feed first and ProcessFrame second with the same time. The parse tests
 * cover the accepted grammar and the exact wording of errors; the feed tests follow entries
 * through to key states, the last used device and action callbacks.
 */
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "engine/input/InputSystem.h"

using engine::InputActionType;
using engine::InputContext;
using engine::InputSystem;
using engine::PointerEvent;
using engine::ScriptedInput;
using engine::Vector2;

namespace {

// A script on disk for as long as the object lives. The destructor also runs when an ASSERT leaves
// the test early, so the file doesn't stay behind.
class TempFile {
public:
    // Must be built inside a running test, because current_test_info() is null outside one. The
    // test's name in the path keeps the tests that use this class apart. Binary mode writes line
    // ends exactly as given.
    explicit TempFile(const std::string& text)
    {
        path = (std::filesystem::temp_directory_path() /
                ("downhill-script-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt"))
                   .string();
        std::ofstream(path, std::ios::binary) << text;
    }
    ~TempFile() { std::remove(path.c_str()); }
    std::string path;
};

TEST(ScriptedInputParse, ReadsEventsCommentsAndBlankLines)
{
    // Mixes the layouts the parser must accept: a carriage return before the newline, leading
    // spaces, tabs, a comment after an event, a line of spaces only, an exponent, and a last line
    // without a newline. Two events may share a time.
    const char* text = "# a tap, then a drag\n"
                       "\n"
                       "0.5 down 100 200\r\n"
                       "  0.5\tup   100 200   # same instant\n"
                       "1 down 10.5 -3\n"
                       "   \n"
                       "1.25 move 1e2 40\n"
                       "2 up 100 40"; // no newline at the end
    std::string error;
    auto script = ScriptedInput::Parse(text, error);
    ASSERT_TRUE(script) << error;
    EXPECT_TRUE(error.empty());
    const auto& e = script->entries();
    ASSERT_EQ(e.size(), 5u);

    EXPECT_EQ(e[0].time, 0.5);
    EXPECT_EQ(e[0].event, (PointerEvent{PointerEvent::Type::Down, {100, 200}}));
    EXPECT_EQ(e[0].line, 3);
    EXPECT_EQ(e[1].event, (PointerEvent{PointerEvent::Type::Up, {100, 200}}));
    EXPECT_EQ(e[1].line, 4);
    EXPECT_EQ(e[2].event, (PointerEvent{PointerEvent::Type::Down, {10.5f, -3}}));
    EXPECT_EQ(e[3].time, 1.25);
    EXPECT_EQ(e[3].event, (PointerEvent{PointerEvent::Type::Move, {100, 40}}));
    EXPECT_EQ(e[4].line, 8);
    EXPECT_EQ(script->endTime(), 2.0);
    EXPECT_FALSE(script->finished());
}

TEST(ScriptedInputParse, KeysAndAxesTakeTheRestOfTheLineAsTheirName)
{
    // Key and axis names may contain spaces, so the name can't be taken as a single word: "Keypad
    // Enter" has to arrive whole, without the spaces around it.
    const char* text = "0.5 key down Return\n"
                       "0.6 key up   Keypad Enter   # the name ends before the comment and its spaces\n"
                       "1 axis -0.75 Pad LeftX\n"
                       "1 down 3 4\n";
    std::string error;
    auto script = ScriptedInput::Parse(text, error);
    ASSERT_TRUE(script) << error;
    const auto& e = script->entries();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].kind, ScriptedInput::Kind::Key);
    EXPECT_EQ(e[0].name, "Return");
    EXPECT_TRUE(e[0].down);
    EXPECT_EQ(e[1].name, "Keypad Enter");
    EXPECT_FALSE(e[1].down);
    EXPECT_EQ(e[2].kind, ScriptedInput::Kind::Axis);
    EXPECT_EQ(e[2].name, "Pad LeftX");
    EXPECT_FLOAT_EQ(e[2].value, -0.75f);
    EXPECT_EQ(e[3].kind, ScriptedInput::Kind::Pointer);
}

TEST(ScriptedInputFeed, KeysAndAxesReachTheInputSystemAndThePadCountsAsUsed)
{
    std::string error;
    auto script = ScriptedInput::Parse("0 key down Right\n0.1 key up Right\n0.2 axis 0.9 Pad LeftX\n"
                                       "0.3 key down Pad South\n",
                                       error);
    ASSERT_TRUE(script) << error;
    InputSystem input;
    script->Feed(input, 0.0);
    input.ProcessFrame(0.0);
    EXPECT_TRUE(input.GetKeyDown("Right"));
    EXPECT_EQ(input.lastDevice(), engine::InputDevice::Keyboard);
    // Jumping from 0.0 to 0.2 makes two entries due at once, the key release at 0.1 and the axis
    // at 0.2. The script has no word for the device, yet the pad must come out as the last one
    // used.
    script->Feed(input, 0.2);
    input.ProcessFrame(0.2);
    EXPECT_TRUE(input.GetKeyUp("Right"));
    EXPECT_FLOAT_EQ(input.GetAxis("Pad LeftX"), 0.9f);
    EXPECT_EQ(input.lastDevice(), engine::InputDevice::Gamepad);
    script->Feed(input, 0.3);
    input.ProcessFrame(0.3);
    EXPECT_TRUE(input.GetKey("Pad South"));
    EXPECT_TRUE(script->finished());
}

TEST(ScriptedInputParse, EmptyScriptIsFinished)
{
    std::string error;
    auto script = ScriptedInput::Parse("# nothing yet\n\n", error);
    ASSERT_TRUE(script) << error;
    // With no entries there is nothing left to feed, so the script is finished before the first
    // Feed, and its end time is zero.
    EXPECT_TRUE(script->finished());
    EXPECT_EQ(script->endTime(), 0.0);
}

// One refused script. The name becomes part of the test's name, so it must be unique and hold only
// letters and digits; the message is compared whole, not searched for.
struct BadScript {
    const char* name;
    const char* text;
    const char* message;
};

// GoogleTest prints a parameter through this operator. Showing only the name keeps the raw control
// bytes in some texts off the terminal.
std::ostream& operator<<(std::ostream& os, const BadScript& c)
{
    return os << c.name;
}

class ScriptedInputErrors : public ::testing::TestWithParam<BadScript> {};

// One bad line refuses the whole script, even when good lines come before it, as in BadTime. The
// third argument to Parse is the name that opens the message.
TEST_P(ScriptedInputErrors, GiveOneLineWithTheLineNumber)
{
    std::string error;
    auto script = ScriptedInput::Parse(GetParam().text, error, "taps.txt");
    EXPECT_FALSE(script);
    EXPECT_EQ(error, GetParam().message);
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Some cases fix the order of the checks. A comment is cut off before fields are counted, so "1
// down 1 # 2" has three. "0 axis Pad LeftX" has enough fields, so it fails on Pad as the value. A
// number must use up its whole word, which refuses 1x, and nan is refused too. LongWord keeps its
// first 40 characters and loses "tail".
INSTANTIATE_TEST_SUITE_P(
    Kinds, ScriptedInputErrors,
    ::testing::Values(
        BadScript{"BadTime", "0 down 1 2\nsoon up 1 2\n", "taps.txt:2: bad time 'soon'"},
        BadScript{"BadX", "0 down 1x 2\n", "taps.txt:1: bad x '1x'"},
        BadScript{"BadY", "# header\n0 down 1 nan\n", "taps.txt:2: bad y 'nan'"},
        BadScript{"UnknownVerb", "0 down 1 2\n\n0.5 tap 1 2\n",
                  "taps.txt:3: unknown verb 'tap' (expected down, move, up, key or axis)"},
        BadScript{"VerbIsCaseSensitive", "0 Down 1 2\n", "taps.txt:1: unknown verb 'Down' (expected down, move, up, key or axis)"},
        BadScript{"TimeGoesBack", "# c\n1 down 1 2\n\n0.5 up 1 2\n",
                  "taps.txt:4: time '0.5' goes back before 1 (line 2)"},
        BadScript{"NegativeTime", "-1 down 1 2\n", "taps.txt:1: time '-1' is negative"},
        BadScript{"MissingFields", "1 down 1\n", "taps.txt:1: expected <time> <down|move|up> <x> <y>, got 3 fields"},
        BadScript{"CommentEatsAField", "1 down 1 # 2\n",
                  "taps.txt:1: expected <time> <down|move|up> <x> <y>, got 3 fields"},
        BadScript{"TrailingText", "1 down 1 2 3\n", "taps.txt:1: unexpected '3' after the event"},
        // Words quoted back are escaped and cut: a script cannot steer the terminal it is reported on.
        BadScript{"EscapeInAWord", "0 down \x1b[2J\x1b[31m 2\n", "taps.txt:1: bad x '\\x1b[2J\\x1b[31m'"},
        BadScript{"BellInTheVerb", "0 \x07ring 1 2\n", "taps.txt:1: unknown verb '\\x07ring' (expected down, move, up, key or axis)"},
        BadScript{"C1ControlAndBrokenText", "0 down 1 \xc2\x9b\xff\n", "taps.txt:1: bad y '\\u009b\\xff'"},
        BadScript{"KeyWithoutAName", "0 key down\n", "taps.txt:1: expected <time> key <down|up> <name>, got 3 fields"},
        BadScript{"KeyNeitherDownNorUp", "0 key press Return\n",
                  "taps.txt:1: unknown key change 'press' (expected down or up)"},
        BadScript{"AxisWithoutAValue", "0 axis Pad LeftX\n", "taps.txt:1: bad axis value 'Pad'"},
        BadScript{"AxisTimeGoesBack", "1 axis 1 Pad LeftX\n0 key up Left\n",
                  "taps.txt:2: time '0' goes back before 1 (line 1)"},
        BadScript{"LongWord", "0 down 1 2 0123456789012345678901234567890123456789tail\n",
                  "taps.txt:1: unexpected '0123456789012345678901234567890123456789...' after the event"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedInputParse, TheFileNameInAnErrorIsEscapedToo)
{
    std::string error;
    // The lone x is also a bad time, but the field count is checked first, so the error is about
    // one field, in the singular.
    EXPECT_FALSE(ScriptedInput::Parse("x\n", error, "taps\nError: forged\x1b[2J"));
    EXPECT_EQ(error, "taps\\nError: forged\\x1b[2J:1: expected <time> <down|move|up> <x> <y>, got 1 field");
}

TEST(ScriptedInputLoad, MissingFileNamesThePath)
{
    // Nothing was read, so the message has the path and the system's reason but no line number.
    std::string path = (std::filesystem::temp_directory_path() / "downhill-no-such-script.txt").string();
    std::string error;
    EXPECT_FALSE(ScriptedInput::Load(path, error));
    EXPECT_EQ(error, path + ": cannot open: No such file or directory");
}

TEST(ScriptedInputLoad, ErrorsNameTheFileAndLine)
{
    TempFile file("0 down 1 2\n0.1 drag 3 4\n");
    std::string error;
    EXPECT_FALSE(ScriptedInput::Load(file.path, error));
    EXPECT_EQ(error, file.path + ":2: unknown verb 'drag' (expected down, move, up, key or axis)");
}

TEST(ScriptedInputLoad, ReadsAGoodFile)
{
    TempFile file("0 down 1 2\n0.1 up 3 4\n");
    std::string error;
    auto script = ScriptedInput::Load(file.path, error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->entries().size(), 2u);
    EXPECT_EQ(script->entries()[1].event, (PointerEvent{PointerEvent::Type::Up, {3, 4}}));
}

TEST(ScriptedInputFeed, QueuesEventsAsTheyFallDue)
{
    std::string error;
    // The two entries at 0.1 must arrive in the same frame, while the one at 0.3 has to wait.
    auto script = ScriptedInput::Parse("0.1 down 5 5\n0.1 move 6 5\n0.3 up 6 5\n", error);
    ASSERT_TRUE(script) << error;
    InputSystem input;

    script->Feed(input, 0.0);
    input.ProcessFrame(0.0);
    EXPECT_TRUE(input.frameEvents().empty());

    // Ten frames of 0.01 sum to a hair under 0.1: the events at 0.1 are still due.
    double clock = 0.0;
    // Added up rather than written as 0.1, to get the rounding a real frame clock has.
    for (int i = 0; i < 10; ++i)
        clock += 0.01;
    script->Feed(input, clock);
    input.ProcessFrame(clock);
    EXPECT_EQ(input.frameEvents().size(), 2u);
    EXPECT_TRUE(input.pointerPressedThisFrame());
    EXPECT_FALSE(script->finished());

    // Bounds the slack from the other side: Feed forgives the rounding error at 0.1, but 0.01 s
    // early is still too early for the entry at 0.3.
    script->Feed(input, 0.29);
    input.ProcessFrame(0.29);
    EXPECT_TRUE(input.frameEvents().empty());

    // A late frame still delivers what is overdue: the lift from 0.3 arrives at 5.0.
    script->Feed(input, 5.0);
    input.ProcessFrame(5.0);
    EXPECT_TRUE(input.pointerReleasedThisFrame());
    EXPECT_TRUE(script->finished());
    script->Feed(input, 6.0); // nothing more, nothing again
    input.ProcessFrame(6.0);
    EXPECT_TRUE(input.frameEvents().empty());
}

TEST(ScriptedInputFeed, DrivesAHoldAndADragThroughFrames)
{
    std::string error;
    // At 60 frames a second the press falls on frame 6, the moves on frames 12 and 36, and the
    // lift on frame 42. The first move comes during the wait for the hold and must not break it.
    auto script = ScriptedInput::Parse("0.1 down 100 500\n"
                                       "0.2 move 140 500\n"
                                       "0.6 move 180 520\n"
                                       "0.7 up 180 520\n",
                                       error);
    ASSERT_TRUE(script) << error;
    InputSystem input;
    auto& hold = input.CreateAction("hold", InputActionType::Hold);
    auto& position = input.CreateAction("pos", InputActionType::Position);
    // Starts at -1 so that a hold that is never performed fails the time checks below.
    double performedAt = -1;
    bool holding = false;
    hold.performed += [&](const InputContext& c) {
        performedAt = c.time;
        holding = true;
    };
    hold.canceled += [&](const InputContext&) { holding = false; };

    bool heldAtHalf = false;
    for (int frame = 0; frame <= 60; ++frame) {
        // Dividing the frame number avoids the drift that adding up 1/60 would bring.
        double t = frame / 60.0;
        script->Feed(input, t);
        input.ProcessFrame(t);
        // Frame 35 is at about 0.583 s, after the hold is performed at 0.5 and before the lift at
        // 0.7.
        if (frame == 35)
            heldAtHalf = holding;
    }
    EXPECT_TRUE(heldAtHalf);
    EXPECT_FALSE(holding);
    EXPECT_NEAR(performedAt, 0.5, 1.0 / 60 + 1e-9); // down applied at 0.1, held 0.4 s
    // The check above would also accept a hold almost a frame early; this one allows it to be late
    // only.
    EXPECT_GE(performedAt, 0.5 - 1e-6);
    // The last position stays readable after the finger has lifted.
    EXPECT_EQ(position.value(), Vector2(180, 520));
    EXPECT_TRUE(script->finished());
}

} // namespace
