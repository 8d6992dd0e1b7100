/*
 * Drives an InputSystem frame by frame with made-up pointer events, keys and clock times, then
 * compares what it reports with what is expected. Most tests share one path: Logged creates an
 * action whose callbacks append text to a common log, Run queues a frame's events and then
 * processes that frame, and the test compares the whole log, so a missing, extra or misplaced
 * callback fails it. Timelines that differ only in data sit in two parameter tables, one for press
 * and hold phases and one for pointer edges. Frame times are passed in rather than read from a
 * clock, so results do not depend on how fast the tests run.
 */
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using engine::InputAction;
using engine::InputActionPhase;
using engine::InputActionType;
using engine::InputContext;
using engine::InputSystem;
using engine::PointerEvent;
using engine::Vector2;

namespace engine {
// GoogleTest finds this overload by argument-dependent lookup, so it has to live in Vector2's own
// namespace; in the unnamed namespace below it would not be picked up.
void PrintTo(const Vector2& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ")";
}
} // namespace engine

namespace {

// Down and Up share the same default point, so a bare Down() and Up() pair is a tap without
// movement and logs no delta.
PointerEvent Down(float x = 100, float y = 200)
{
    return {PointerEvent::Type::Down, {x, y}};
}
PointerEvent Move(float x, float y)
{
    return {PointerEvent::Type::Move, {x, y}};
}
PointerEvent Up(float x = 100, float y = 200)
{
    return {PointerEvent::Type::Up, {x, y}};
}

struct Frame {
    // Absolute clock value in seconds, not the step since the frame before.
    double time;
    std::vector<PointerEvent> events;
};

// The switch has no default label, so a compiler that checks enum switches can point at a phase
// added later; the "?" answers for a value outside the four.
const char* PhaseName(InputActionPhase phase)
{
    switch (phase) {
    case InputActionPhase::Waiting: return "waiting";
    case InputActionPhase::Started: return "started";
    case InputActionPhase::Performed: return "performed";
    case InputActionPhase::Canceled: return "canceled";
    }
    return "?";
}

// %g keeps six significant digits and drops trailing zeros, so 0.0 becomes "0" and 2.45 stays
// "2.45", the form the expected strings use. Times that differ only past the sixth digit look the
// same in the log.
std::string Format(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// An input system with actions whose every callback lands in one log, as "name:phase@time" or,
// for the 2D actions, "name:phase(x,y)".
class InputFixture : public ::testing::Test {
protected:
    // Hooks one recorder to all three callbacks, so log order is the order of dispatch across
    // every logged action. Handlers a test adds later run after the recorder, which is why an
    // entry is already in the log when such a handler disables or removes the action.
    InputAction& Logged(const std::string& name, InputActionType type, bool withValue = false)
    {
        InputAction& action = input.CreateAction(name, type);
        // name and withValue are copied because the recorder lives on in the action after this
        // call returns; capturing them by reference would leave them dangling.
        auto record = [this, name, withValue](const InputContext& c) {
            std::string entry = name + ":" + PhaseName(c.phase);
            if (withValue)
                entry += "(" + Format(c.value.x) + "," + Format(c.value.y) + ")";
            else
                entry += "@" + Format(c.time);
            log.push_back(entry);
        };
        action.started += record;
        action.performed += record;
        action.canceled += record;
        return action;
    }

    // Queues first and processes second, because queued events take effect only in ProcessFrame. A
    // frame without events still moves the clock on, and that is how a hold gets to complete.
    void Run(const Frame& frame)
    {
        for (const PointerEvent& e : frame.events)
            input.QueueEvent(e);
        input.ProcessFrame(frame.time);
    }

    void RunAll(const std::vector<Frame>& frames)
    {
        for (const Frame& frame : frames)
            Run(frame);
    }

    InputSystem input;
    // Not cleared between frames, so a test compares its whole history at once.
    std::vector<std::string> log;
};

// ---- Press and hold phases -------------------------------------------------------------------

struct PhaseCase {
    const char* name;
    // Applies to the hold action only; press performs in the frame of the down whatever this is.
    float holdTime;
    std::vector<Frame> frames;
    std::vector<std::string> expected;
};

// Turns a sentence into an identifier, since GoogleTest accepts only letters, digits and
// underscores in parameter names: "down, up, down in one frame" becomes DownUpDownInOneFrame.
// Names that differ only in spaces or punctuation would come out equal, and duplicates are refused
// at registration.
std::string CaseName(const char* name)
{
    std::string out;
    bool upper = true;
    for (const char* p = name; *p; ++p) {
        // The cast matters because passing a negative char to isalnum or toupper is undefined.
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
            upper = false;
        } else {
            upper = true;
        }
    }
    return out;
}

// Makes a failing case print its name instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const PhaseCase& c)
{
    return os << c.name;
}

// Uses WithParamInterface rather than TestWithParam because InputFixture already derives from
// Test, and TestWithParam would bring in a second Test base.
class PressHoldPhases : public InputFixture, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(PressHoldPhases, CallbacksFireInOrder)
{
    const PhaseCase& c = GetParam();
    Logged("press", InputActionType::Press);
    // Hold is created after press and the expected logs rely on it: when one event reaches both
    // actions, the press entries come first.
    Logged("hold", InputActionType::Hold).holdTime = c.holdTime;
    RunAll(c.frames);
    EXPECT_EQ(log, c.expected);
}

// A frame's events are handled one by one, each reaching both actions, and only then are hold
// times checked. So an up in the frame at 0.5 cancels a hold that was due at 0.4, and no performed
// is logged. Callbacks carry the time of their frame: a hold begun at 2 falls due at 2.4 but logs
// 2.45, the first frame past it. A hold that has performed still logs canceled on the lift, as at
// 0.8 in the third row.
INSTANTIATE_TEST_SUITE_P(
    Timelines, PressHoldPhases,
    ::testing::Values(
        PhaseCase{"tap",
                  0.4f,
                  {{0.0, {Down()}}, {0.1, {}}, {0.2, {Up()}}, {0.3, {}}},
                  {"press:started@0", "press:performed@0", "hold:started@0", "press:canceled@0.2",
                   "hold:canceled@0.2"}},
        PhaseCase{"down and up in one frame",
                  0.4f,
                  {{0.0, {Down(), Up()}}, {1.0, {}}},
                  {"press:started@0", "press:performed@0", "hold:started@0", "press:canceled@0",
                   "hold:canceled@0"}},
        PhaseCase{"hold performs once at its time",
                  0.4f,
                  {{0.0, {Down()}}, {0.2, {}}, {0.4, {}}, {0.6, {}}, {0.8, {Up()}}},
                  {"press:started@0", "press:performed@0", "hold:started@0", "hold:performed@0.4",
                   "press:canceled@0.8", "hold:canceled@0.8"}},
        PhaseCase{"lifted just before the hold time",
                  0.4f,
                  {{0.0, {Down()}}, {0.39, {}}, {0.399, {Up()}}, {1.0, {}}},
                  {"press:started@0", "press:performed@0", "hold:started@0", "press:canceled@0.399",
                   "hold:canceled@0.399"}},
        PhaseCase{"lift arrives in the frame that would complete the hold",
                  0.4f,
                  {{0.0, {Down()}}, {0.5, {Up()}}},
                  {"press:started@0", "press:performed@0", "hold:started@0", "press:canceled@0.5",
                   "hold:canceled@0.5"}},
        PhaseCase{"hold counts from the frame the down was applied",
                  0.4f,
                  {{1.0, {}}, {2.0, {Down()}}, {2.3, {}}, {2.45, {}}},
                  {"press:started@2", "press:performed@2", "hold:started@2", "hold:performed@2.45"}},
        PhaseCase{"longer hold time",
                  1.0f,
                  {{0.0, {Down()}}, {0.5, {}}, {0.99, {}}, {1.0, {}}},
                  {"press:started@0", "press:performed@0", "hold:started@0", "hold:performed@1"}},
        PhaseCase{"zero hold time performs in the down frame",
                  0.0f,
                  {{0.0, {Down()}}, {0.1, {Up()}}},
                  {"press:started@0", "press:performed@0", "hold:started@0", "hold:performed@0",
                   "press:canceled@0.1", "hold:canceled@0.1"}},
        PhaseCase{"second down while down is ignored",
                  0.4f,
                  {{0.0, {Down()}}, {0.1, {Down(300, 300)}}, {0.2, {Up()}}, {0.3, {Up()}}},
                  {"press:started@0", "press:performed@0", "hold:started@0", "press:canceled@0.2",
                   "hold:canceled@0.2"}},
        PhaseCase{"up without down is ignored", 0.4f, {{0.0, {Up()}}, {0.5, {Move(5, 5), Up()}}}, {}},
        PhaseCase{"down, up, down in one frame",
                  0.4f,
                  {{0.0, {Down(), Up(), Down()}}, {0.4, {}}},
                  {"press:started@0", "press:performed@0", "hold:started@0", "press:canceled@0",
                   "hold:canceled@0", "press:started@0", "press:performed@0", "hold:started@0",
                   "hold:performed@0.4"}},
        PhaseCase{"hold restarts with a new press",
                  0.4f,
                  {{0.0, {Down()}}, {0.3, {Up()}}, {0.35, {Down()}}, {0.7, {}}, {0.75, {}}},
                  {"press:started@0", "press:performed@0", "hold:started@0", "press:canceled@0.3",
                   "hold:canceled@0.3", "press:started@0.35", "press:performed@0.35", "hold:started@0.35",
                   "hold:performed@0.75"}}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST_F(InputFixture, HoldReachesItsTimeOnAccumulatedFrameClock)
{
    // Ten frames of 0.04 s summed do not land exactly on 0.4.
    Logged("hold", InputActionType::Hold);
    // holdTime is left at its default, which has to lie after the ninth frame at 0.36 and be
    // reached by the tenth for this test to pass.
    Run({0.0, {Down()}});
    double clock = 0.0;
    for (int i = 0; i < 10; ++i) {
        clock += 0.04;
        Run({clock, {}});
    }
    // No eleventh frame exists to catch a late hold, so a strict comparison that misses by a
    // rounding error leaves the performed entry out. Format rounds the sum, so the entry reads
    // 0.4.
    EXPECT_EQ(log, (std::vector<std::string>{"hold:started@0", "hold:performed@" + Format(clock)}));
}

TEST_F(InputFixture, ContextCarriesPhaseValueTimeAndAction)
{
    InputAction& press = input.CreateAction("press", InputActionType::Press);
    std::vector<InputContext> seen;
    // Keeps whole contexts instead of log text, because the test checks fields the log does not
    // show, such as the action pointer.
    auto record = [&](const InputContext& c) { seen.push_back(c); };
    press.started += record;
    press.performed += record;
    press.canceled += record;

    Run({1.5, {Down(7, 9)}});
    // A press passes through started to performed within the down frame and then stays performed
    // until the lift. Its value is (1, 0) while down and (0, 0) otherwise.
    EXPECT_EQ(press.phase(), InputActionPhase::Performed);
    EXPECT_EQ(press.value(), Vector2(1, 0));
    Run({2.0, {Up(7, 9)}});
    EXPECT_EQ(press.phase(), InputActionPhase::Waiting);
    EXPECT_EQ(press.value(), Vector2(0, 0));

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].started());
    EXPECT_TRUE(seen[1].performed());
    EXPECT_TRUE(seen[2].canceled());
    EXPECT_FALSE(seen[2].performed());
    EXPECT_EQ(seen[1].ReadValue(), Vector2(1, 0));
    // The canceled context already carries the reset value, not the one held before the lift.
    EXPECT_EQ(seen[2].ReadValue(), Vector2(0, 0));
    EXPECT_DOUBLE_EQ(seen[0].time, 1.5);
    EXPECT_DOUBLE_EQ(seen[2].time, 2.0);
    for (const InputContext& c : seen)
        EXPECT_EQ(c.action, &press);
}

TEST_F(InputFixture, PhaseSeenFromInsideCallbacks)
{
    InputAction& hold = input.CreateAction("hold", InputActionType::Hold);
    std::vector<InputActionPhase> phases;
    // Canceled can be seen only while the callbacks run; once the frame is over the phase is back
    // to Waiting, so the handler has to capture it.
    hold.canceled += [&](const InputContext&) { phases.push_back(hold.phase()); };
    Run({0.0, {Down()}});
    EXPECT_EQ(hold.phase(), InputActionPhase::Started);
    Run({0.1, {Up()}});
    EXPECT_EQ(phases, (std::vector<InputActionPhase>{InputActionPhase::Canceled}));
    EXPECT_EQ(hold.phase(), InputActionPhase::Waiting);
}

// ---- Pointer edges ---------------------------------------------------------------------------

struct EdgeFrame {
    Frame frame;
    // Expected state after the frame: pressed and released are edges that last for that frame
    // alone, held is how the pointer stands at its end.
    bool pressed, held, released;
};

struct EdgeCase {
    const char* name;
    // The frames run on one input system, so each starts from the state the one before left
    // behind.
    std::vector<EdgeFrame> frames;
};

std::ostream& operator<<(std::ostream& os, const EdgeCase& c)
{
    return os << c.name;
}

class PointerEdges : public InputFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(PointerEdges, FollowTheFrames)
{
    for (const EdgeFrame& f : GetParam().frames) {
        Run(f.frame);
        // The three checks below repeat on the same lines for each frame, so the trace is what
        // tells which frame failed.
        SCOPED_TRACE("frame at " + Format(f.frame.time));
        EXPECT_EQ(input.pointerPressedThisFrame(), f.pressed);
        EXPECT_EQ(input.pointerHeld(), f.held);
        EXPECT_EQ(input.pointerReleasedThisFrame(), f.released);
    }
}

// Edges add up over a frame while held shows only the end. Down then up gives pressed and released
// but not held; with the pointer already down, up then down gives all three. A second down or a
// stray up sets no edge.
INSTANTIATE_TEST_SUITE_P(
    Timelines, PointerEdges,
    ::testing::Values(
        EdgeCase{"press, hold, release",
                 {{{0.0, {}}, false, false, false},
                  {{0.1, {Down()}}, true, true, false},
                  {{0.2, {Move(120, 200)}}, false, true, false},
                  {{0.3, {}}, false, true, false},
                  {{0.4, {Up()}}, false, false, true},
                  {{0.5, {}}, false, false, false}}},
        EdgeCase{"down and up in one frame",
                 {{{0.0, {Down(), Up()}}, true, false, true}, {{0.1, {}}, false, false, false}}},
        EdgeCase{"up then down in one frame",
                 {{{0.0, {Down()}}, true, true, false},
                  {{0.1, {Up(), Down()}}, true, true, true},
                  {{0.2, {}}, false, true, false}}},
        EdgeCase{"second down is no new press",
                 {{{0.0, {Down()}}, true, true, false},
                  {{0.1, {Down(10, 10)}}, false, true, false},
                  {{0.2, {Up()}}, false, false, true}}},
        EdgeCase{"up without down",
                 {{{0.0, {Up()}}, false, false, false}, {{0.1, {Move(3, 3), Up()}}, false, false, false}}}),
    [](const auto& info) { return CaseName(info.param.name); });

// The action remembers where the last press was, while pointerPosition follows hovering as well,
// so the two part ways after the lift.
TEST_F(InputFixture, PositionFollowsThePressAndStaysAfterUp)
{
    InputAction& position = Logged("pos", InputActionType::Position, true);
    Run({0.0, {Down(10, 20)}});
    EXPECT_EQ(input.pointerPosition(), Vector2(10, 20));
    // Three moves give two log entries, because the action performs only when its value changes
    // and the second (30, 40) brings nothing new. The lift at the same point adds none either.
    Run({0.1, {Move(30, 40), Move(30, 40), Move(35, 45)}});
    Run({0.2, {Up(35, 45)}});
    EXPECT_EQ(position.value(), Vector2(35, 45));
    Run({0.3, {}});
    EXPECT_EQ(position.value(), Vector2(35, 45));

    // A move with nothing pressed (a mouse hovering) moves the pointer but no finger.
    Run({0.4, {Move(300, 400)}});
    EXPECT_EQ(input.pointerPosition(), Vector2(300, 400));
    EXPECT_EQ(position.value(), Vector2(35, 45));
    // Lifting does not cancel a position action: it stays performed and the log holds no canceled
    // entry.
    EXPECT_EQ(position.phase(), InputActionPhase::Performed);

    EXPECT_EQ(log, (std::vector<std::string>{"pos:performed(10,20)", "pos:performed(30,40)", "pos:performed(35,45)"}));
}

TEST_F(InputFixture, DeltaReportsMovementAndResetsWhenStill)
{
    InputAction& delta = Logged("delta", InputActionType::Delta, true);
    Run({0.0, {Down(10, 10)}});
    EXPECT_EQ(input.pointerDelta(), Vector2(0, 0));

    // The system sums the frame's movement, (5, 0) plus (0, 8), into (5, 8). The action performs
    // once per move and keeps the last step, so it reads (0, 8).
    Run({0.1, {Move(15, 10), Move(15, 18)}});
    EXPECT_EQ(input.pointerDelta(), Vector2(5, 8));
    EXPECT_EQ(delta.value(), Vector2(0, 8));

    Run({0.2, {}}); // still: resets to zero once
    EXPECT_EQ(input.pointerDelta(), Vector2(0, 0));
    EXPECT_EQ(delta.value(), Vector2(0, 0));
    // A second still frame must not log another canceled, since the action is already back at
    // rest.
    Run({0.3, {}});
    Run({0.4, {Move(15, 18)}}); // reported but not moved

    // From (15, 18) to (20, 18) gives a delta of (5, 0), and the frame after it brings the second
    // canceled.
    Run({0.5, {Up(20, 18)}}); // the lift lands elsewhere: that is movement too
    EXPECT_EQ(input.pointerDelta(), Vector2(5, 0));
    Run({0.6, {}});
    // Moving with nothing pressed counts as no delta, even though the pointer jumps far.
    Run({0.7, {Move(200, 200)}}); // hover
    EXPECT_EQ(input.pointerDelta(), Vector2(0, 0));

    EXPECT_EQ(log, (std::vector<std::string>{"delta:performed(5,0)", "delta:performed(0,8)", "delta:canceled(0,0)",
                                             "delta:performed(5,0)", "delta:canceled(0,0)"}));
}

// A finger that lands elsewhere has not travelled there. The down at (500, 500) sets a new
// starting point, so the later move counts 510 - 500 = 10 and not the jump from (0, 0).
TEST_F(InputFixture, DeltaMeasuresFromTheDownNotFromTheLastPress)
{
    Logged("delta", InputActionType::Delta, true);
    Run({0.0, {Down(0, 0), Up(0, 0)}});
    Run({0.1, {Down(500, 500)}});
    Run({0.2, {Move(510, 500)}});
    EXPECT_EQ(input.pointerDelta(), Vector2(10, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"delta:performed(10,0)"}));
}

// ---- UI takes the press ----------------------------------------------------------------------

TEST_F(InputFixture, PressOnUiIsInvisibleToTheGame)
{
    // One action of each type listens, so the empty log after the lift shows that none of them
    // noticed the press.
    Logged("press", InputActionType::Press);
    Logged("hold", InputActionType::Hold);
    Logged("pos", InputActionType::Position, true);
    Logged("delta", InputActionType::Delta, true);
    std::vector<Vector2> asked;
    // Also records each question, because the system should ask once per press, at its down: two
    // presses leave two points in asked. Moves and the ignored second down at (70, 300) add none.
    input.pointerOverUi = [&](Vector2 p) {
        asked.push_back(p);
        return p.y < 100; // a bar across the top
    };

    Run({0.0, {Down(50, 50)}});
    EXPECT_FALSE(input.pointerPressedThisFrame());
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_TRUE(input.pointerDownOnUi());
    // The raw event list still shows a press the UI took; only edges, held state, delta and
    // actions hide it.
    EXPECT_EQ(input.frameEvents(), (std::vector<PointerEvent>{Down(50, 50)}));

    // Ownership is settled at the down and lasts until the lift, so leaving the bar (y is 300, not
    // below 100) does not hand the press to the game. The position follows the move to (60, 300)
    // and not the second down at (70, 300).
    Run({0.5, {Move(60, 300), Down(70, 300)}}); // dragged off the bar; a second finger is ignored
    EXPECT_EQ(input.pointerDelta(), Vector2(0, 0));
    EXPECT_EQ(input.pointerPosition(), Vector2(60, 300));
    EXPECT_EQ(input.frameEvents(), (std::vector<PointerEvent>{Move(60, 300), Down(70, 300)}));

    Run({0.6, {Up(60, 300)}});
    // The lift ends the UI's press without a released edge, since the game never saw it pressed.
    EXPECT_FALSE(input.pointerReleasedThisFrame());
    EXPECT_FALSE(input.pointerDownOnUi());
    EXPECT_TRUE(log.empty());

    // The next press, off the UI, is the game's.
    Run({1.0, {Down(50, 400)}});
    EXPECT_TRUE(input.pointerPressedThisFrame());
    EXPECT_EQ(log, (std::vector<std::string>{"press:started@1", "press:performed@1", "hold:started@1",
                                             "pos:performed(50,400)"}));
    EXPECT_EQ(asked, (std::vector<Vector2>{{50, 50}, {50, 400}}));
}

TEST_F(InputFixture, FrameEventsAreThisFramesOnly)
{
    // The leading up has no effect on the pointer, yet it is listed too: frameEvents holds what
    // was queued, in order, before anything is ignored.
    Run({0.0, {Up(), Down(), Move(1, 2)}});
    EXPECT_EQ(input.frameEvents(), (std::vector<PointerEvent>{Up(), Down(), Move(1, 2)}));
    Run({0.1, {}});
    EXPECT_TRUE(input.frameEvents().empty());
}

TEST_F(InputFixture, EventsQueuedFromACallbackWaitForTheNextFrame)
{
    InputAction& press = Logged("press", InputActionType::Press);
    // Queues during dispatch. Handling the up within the same frame would leave pointerHeld false
    // below and log the cancel at 0 instead of 0.1.
    press.performed += [&](const InputContext&) { input.QueueEvent(Up()); };
    Run({0.0, {Down()}});
    EXPECT_TRUE(input.pointerHeld());
    Run({0.1, {}});
    EXPECT_TRUE(input.pointerReleasedThisFrame());
    EXPECT_EQ(log.back(), "press:canceled@0.1");
}

// ---- Enabling, removing ----------------------------------------------------------------------

TEST_F(InputFixture, DisablingCancelsAndSilencesTheAction)
{
    InputAction& press = Logged("press", InputActionType::Press);
    InputAction& hold = Logged("hold", InputActionType::Hold);
    Run({0.0, {Down()}});
    // Moves the clock to 0.1, so the cancels below can be told apart from the down at 0.
    Run({0.1, {}});
    // Disabling an active action fires canceled at once, outside any frame, with the time of the
    // last processed frame.
    press.Disable();
    hold.Disable();
    EXPECT_FALSE(press.enabled());
    EXPECT_EQ(press.phase(), InputActionPhase::Waiting);
    Run({0.5, {}});       // no hold while disabled
    hold.Enable();
    press.Enable();       // mid-press: waits for the next down
    Run({0.9, {}});
    // Both actions are waiting by now, so this lift logs no canceled; only the down at 1.1 starts
    // them again.
    Run({1.0, {Up()}});
    Run({1.1, {Down()}});

    EXPECT_EQ(log, (std::vector<std::string>{"press:started@0", "press:performed@0", "hold:started@0",
                                             "press:canceled@0.1", "hold:canceled@0.1", "press:started@1.1",
                                             "press:performed@1.1", "hold:started@1.1"}));
}

TEST_F(InputFixture, DisablingAWaitingActionFiresNothing)
{
    InputAction& press = Logged("press", InputActionType::Press);
    // Nothing has started yet, so there is nothing to cancel, and the press that follows goes
    // unheard.
    press.Disable();
    Run({0.0, {Down()}});
    Run({0.1, {Up()}});
    EXPECT_TRUE(log.empty());
}

TEST_F(InputFixture, StartedHandlerThatDisablesStopsThePerformed)
{
    InputAction& press = Logged("press", InputActionType::Press);
    // Runs between started and performed. Disabling there fires canceled on the spot, and the
    // performed that was about to follow must be dropped.
    press.started += [&](const InputContext&) { press.Disable(); };
    Run({0.0, {Down()}});
    EXPECT_EQ(log, (std::vector<std::string>{"press:started@0", "press:canceled@0"}));
}

TEST_F(InputFixture, CreateFindRemove)
{
    InputAction& press = input.CreateAction("Touch", InputActionType::Press);
    // Asking again with the same name and type returns the existing action, so the count below is
    // 2. The same name with another type throws instead of changing the action.
    EXPECT_EQ(&input.CreateAction("Touch", InputActionType::Press), &press);
    EXPECT_THROW(input.CreateAction("Touch", InputActionType::Hold), std::invalid_argument);
    InputAction& hold = input.CreateAction("Hold", InputActionType::Hold);
    EXPECT_EQ(input.FindAction("Touch"), &press);
    EXPECT_EQ(input.FindAction("Hold"), &hold);
    EXPECT_EQ(input.FindAction("Nope"), nullptr);
    EXPECT_EQ(input.actionCount(), 2);

    EXPECT_TRUE(input.RemoveAction("Touch"));
    EXPECT_FALSE(input.RemoveAction("Touch"));
    EXPECT_EQ(input.FindAction("Touch"), nullptr);
    // An action can be removed only through the system that owns it, so a different system answers
    // false and leaves hold in place.
    InputSystem other;
    EXPECT_FALSE(other.RemoveAction(hold));
    // The hold reference must not be used after this call.
    EXPECT_TRUE(input.RemoveAction(hold));
    EXPECT_EQ(input.actionCount(), 0);
    Run({0.0, {Down(), Up()}}); // nothing left to call
}

TEST_F(InputFixture, ActionsCanBeRemovedAndCreatedFromCallbacks)
{
    InputAction& first = Logged("first", InputActionType::Press);
    Logged("second", InputActionType::Press);
    // This handler is stored in the action it removes, so the system has to keep that action alive
    // until the dispatch is over.
    first.performed += [&](const InputContext&) {
        input.RemoveAction("second");
        input.RemoveAction(first); // itself, mid-dispatch
        Logged("late", InputActionType::Hold);
    };
    Run({0.0, {Down()}});
    EXPECT_EQ(input.FindAction("first"), nullptr);
    // Only "late" remains. "second" was created before the down but removed before its turn, so it
    // has no entry in the log.
    EXPECT_EQ(input.actionCount(), 1);
    Run({0.1, {Up()}});
    // "late" joined mid-frame and saw the rest of that frame's down dispatch, then the up.
    EXPECT_EQ(log, (std::vector<std::string>{"first:started@0", "first:performed@0", "late:started@0",
                                             "late:canceled@0.1"}));
}

TEST_F(InputFixture, CancelHandlerMayRemoveTheActionBeingDisabled)
{
    InputAction& press = Logged("press", InputActionType::Press);
    press.canceled += [&](const InputContext&) { input.RemoveAction(press); };
    Run({0.0, {Down()}});
    // The canceled callback removes press while Disable is still running on it. The recorder was
    // hooked first, so the cancel is logged before the removal.
    press.Disable(); // must not touch the freed action afterwards (ASan watches)
    EXPECT_EQ(input.actionCount(), 0);
    EXPECT_EQ(log.back(), "press:canceled@0");
}

// ---- Keys and axes ---------------------------------------------------------------------------

TEST_F(InputFixture, KeyEdgesPerFrame)
{
    // Key changes wait for ProcessFrame, as pointer events do, so the reads just after SetKey
    // still show the old state.
    input.SetKey("Escape", true);
    EXPECT_FALSE(input.GetKey("Escape")); // not before the frame
    Run({0.0, {}});
    EXPECT_TRUE(input.GetKeyDown("Escape"));
    EXPECT_TRUE(input.GetKey("Escape"));
    EXPECT_FALSE(input.GetKeyUp("Escape"));
    // Setting a key that is already down gives no second down edge; it merely stays held.
    input.SetKey("Escape", true); // key repeat
    Run({0.1, {}});
    EXPECT_FALSE(input.GetKeyDown("Escape"));
    EXPECT_TRUE(input.GetKey("Escape"));
    input.SetKey("Escape", false);
    Run({0.2, {}});
    EXPECT_TRUE(input.GetKeyUp("Escape"));
    EXPECT_FALSE(input.GetKey("Escape"));
    Run({0.3, {}});
    EXPECT_FALSE(input.GetKeyUp("Escape"));
}

TEST_F(InputFixture, KeyTappedInsideOneFrameGivesBothEdges)
{
    // Both changes fall into the same frame, so both edges show while the end state is up. Keeping
    // only the last state would lose the tap altogether.
    input.SetKey("Escape", true);
    input.SetKey("Escape", false);
    input.SetKey("Space", false); // release of a key never down
    Run({0.0, {}});
    EXPECT_TRUE(input.GetKeyDown("Escape"));
    EXPECT_TRUE(input.GetKeyUp("Escape"));
    EXPECT_FALSE(input.GetKey("Escape"));
    EXPECT_FALSE(input.GetKeyUp("Space"));
    // Asking for a key that was never set is allowed and answers false.
    EXPECT_FALSE(input.GetKeyDown("Other"));
}

TEST_F(InputFixture, AxesReadWhatWasSet)
{
    // An axis reads zero until it is set. Unlike keys, axes take effect at once, so no frame is
    // run anywhere in this test.
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    input.SetAxis("Horizontal", -1.0f);
    input.SetAxis("Vertical", 0.5f);
    EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.5f);
    input.SetAxis("Horizontal", 0.0f);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

} // namespace
