/*
 * Drives an Animator through states, parameters and transitions, and reads the result back from
 * the state name and from the root's x position. The fixture builds one controller whose states
 * each hold x at a different number, so a position tells which clip was applied. Tests set
 * parameters, then step time either through whole engine frames or by calling Advance on the
 * animator alone, and check the state after a counted number of steps. Several tests swap in a
 * small controller of their own, which has to happen before its parameters are set.
 */
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <utility>

using namespace engine;
using Mode = AnimatorConditionMode;

namespace {

// A one-second clip that puts the root's x at the given value.
AnimationClipPtr Pose(float x, float length = 1.0f)
{
    // Both keys hold the same value, so the pose is constant and the second key only gives the
    // clip its length. x then depends on which state plays and not on how far it has played.
    auto clip = std::make_shared<AnimationClip>("Pose");
    clip->AddPositionKey("", 0.0f, {x, 0, 0}).AddPositionKey("", length, {x, 0, 0});
    return clip;
}

// Fixture with a rider that idles, runs, flips and dies. The engine is a member, so each test gets
// a fresh one, and the raw pointers stay usable while the objects they point to live in it.
class AnimatorScene : public ::testing::Test {
protected:
    Engine engine;
    AnimatorControllerPtr controller = std::make_shared<AnimatorController>("Rider");
    Animator* animator = nullptr;
    GameObject* model = nullptr;

    void SetUp() override
    {
        controller->AddBool("Run");
        controller->AddTrigger("Flip");
        controller->AddTrigger("Dead");
        controller->AddInt("DeadInt");
        // The first state added is the one the animator starts in. The flip and the two deaths are
        // added with false as the last argument, so they do not loop.
        controller->AddState("Idle", Pose(0));
        controller->AddState("Run", Pose(1));
        controller->AddState("Flip", Pose(2), false);
        controller->AddState("Dead", Pose(3), false);
        controller->AddState("DeadFront", Pose(4), false);
        // No transition here sets a duration, so a change of state is a cut: the new pose is
        // expected in the very frame that takes the transition.
        controller->AddTransition("Idle", "Run").AddCondition(Mode::If, "Run");
        controller->AddTransition("Run", "Idle").AddCondition(Mode::IfNot, "Run");
        controller->AddTransition("Run", "Flip").AddCondition(Mode::If, "Flip");
        controller->AddTransition("Flip", "Run").SetExitTime(1.0f);
        // Both deaths share one trigger and the integer picks between them: 0 gives "Dead", 1 or
        // more gives "DeadFront". A negative value satisfies neither, so the state stays what it
        // was.
        controller->AddAnyStateTransition("Dead").AddCondition(Mode::If, "Dead").AddCondition(Mode::Equals, "DeadInt", 0);
        controller->AddAnyStateTransition("DeadFront").AddCondition(Mode::If, "Dead").AddCondition(Mode::Greater, "DeadInt", 0);

        model = &engine.CreateGameObject("Character");
        animator = &model->AddComponent<Animator>();
        animator->runtimeAnimatorController = controller;
    }

    // With the default step ten frames make up the one-second length of a default Pose clip. The
    // exit time checks count on this.
    void Frames(int n, double dt = 0.1)
    {
        for (int i = 0; i < n; ++i)
            engine.Frame(dt);
    }
    float X() const { return model->transform().localPosition().x; }
};

TEST_F(AnimatorScene, StartsInTheDefaultStateWithDefaultParameters)
{
    // Read before any frame has run: assigning the controller field is enough for the animator to
    // report its start state.
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_FALSE(animator->GetBool("Run"));
    Frames(1);
    EXPECT_EQ(X(), 0.0f);
}

TEST_F(AnimatorScene, BoolsDriveTransitionsBothWays)
{
    animator->SetBool("Run", true);
    EXPECT_TRUE(animator->GetBool("Run"));
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Run");
    // One frame both takes the transition and applies the new pose. If the pose lagged a frame
    // behind the state, x would still be 0 here.
    EXPECT_EQ(X(), 1.0f);
    Frames(3);
    EXPECT_EQ(animator->currentStateName(), "Run");
    animator->SetBool("Run", false);
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorScene, ConditionsFollowTheControllersParametersAsTheyAreReorderedOrRemoved)
{
    // Guards against conditions that remember a parameter by its position. The list is changed
    // behind the controller's back, and SetController is called again after each change so that
    // the animator takes up the new order.
    auto ctrl = std::make_shared<AnimatorController>("Doors");
    ctrl->AddBool("Go");
    ctrl->AddBool("Stop");
    ctrl->AddState("A", Pose(0));
    ctrl->AddState("B", Pose(1));
    ctrl->AddTransition("A", "B").AddCondition(Mode::If, "Go");
    ctrl->AddTransition("B", "A").AddCondition(Mode::If, "Stop");
    animator->SetController(ctrl);
    animator->SetBool("Go", true);
    Frames(2);
    EXPECT_EQ(animator->currentStateName(), "B");

    // The same names in each other's places: "Stop" set must not read as "Go".
    std::swap(ctrl->parameters[0], ctrl->parameters[1]);
    animator->SetController(ctrl);
    animator->SetBool("Stop", true);
    // With a stale position, "Stop" would read as "Go": the first frame would go to B and the
    // second would stay there, since the real "Go" is false.
    Frames(2);
    EXPECT_EQ(animator->currentStateName(), "A");
    animator->SetBool("Go", true);
    // Just one frame, because "Stop" is still true and a second one would lead from B back to A.
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "B");

    // "Go" gone: the way to B is shut, whatever sits where it was.
    ctrl->parameters.pop_back();
    ctrl->AddBool("Other", true);
    animator->SetController(ctrl);
    Frames(2);
    EXPECT_EQ(animator->currentStateName(), "A");
}

// The first animator's clip switches one object with an animator off and another on, in the middle of the
// frame's pass: the one switched off is not moved on, the one switched on waits for the next frame, and the
// pass goes on over the rest as the frame found them.
TEST_F(AnimatorScene, APassCarriesOnOverTheAnimatorsAsItFoundThemWhenAClipSwitchesSomeOnOrOff)
{
    // Builds a controller with a single state and no transitions, so the clip given to it is the
    // only thing that animator can play.
    auto single = [](AnimationClipPtr clip) {
        auto c = std::make_shared<AnimatorController>("One");
        c->AddState("Only", std::move(clip));
        return c;
    };
    auto switcher = std::make_shared<AnimationClip>("Switch");
    // Both keys sit at time 0, so they act on the first frame. The length is set by hand because
    // the keys alone do not reach past 0.
    switcher->AddActiveKey("Off", 0.0f, false).AddActiveKey("On", 0.0f, true).SetLength(1.0f);
    // "Off" and "On" hang under the model because the clip names them relative to its own
    // animator's object. "Last" stands apart and shows that the pass reaches its end.
    GameObject& off = engine.CreateGameObject("Off", &model->transform());
    GameObject& on = engine.CreateGameObject("On", &model->transform());
    GameObject& last = engine.CreateGameObject("Last");
    on.SetActive(false);
    animator->SetController(single(switcher));
    // The model's animator was added in SetUp, before these three, so the switching clip runs
    // while the others are still waiting their turn.
    auto& offAnimator = off.AddComponent<Animator>();
    offAnimator.SetController(single(Pose(5)));
    auto& onAnimator = on.AddComponent<Animator>();
    onAnimator.SetController(single(Pose(6)));
    last.AddComponent<Animator>().SetController(single(Pose(7)));

    Frames(1);
    EXPECT_FALSE(off.activeSelf());
    EXPECT_TRUE(on.activeSelf());
    EXPECT_EQ(off.transform().localPosition().x, 0.0f);
    // "On" is active by now but has not been posed. Had the pass picked it up midway, x would
    // already be 6.
    EXPECT_EQ(on.transform().localPosition().x, 0.0f);
    EXPECT_EQ(last.transform().localPosition().x, 7.0f);
    Frames(1);
    EXPECT_EQ(off.transform().localPosition().x, 0.0f);
    EXPECT_EQ(on.transform().localPosition().x, 6.0f);
}

TEST_F(AnimatorScene, ATriggerFiresOnceAndIsConsumed)
{
    animator->SetBool("Run", true);
    Frames(1);
    animator->SetTrigger("Flip");
    EXPECT_TRUE(animator->GetTrigger("Flip"));
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Flip");
    // Taking the transition clears the trigger. Were it left set, the return to "Run" would start
    // another flip at once.
    EXPECT_FALSE(animator->GetTrigger("Flip"));
    // The flip plays to its end (exit time 1), goes back to running and does not flip again.
    Frames(9);
    EXPECT_EQ(animator->currentStateName(), "Flip");
    // Nine frames are 0.9 s of the one-second flip, short of its exit time. Two more make 1.1 s,
    // which leaves room for rounding in the sum of 0.1 s steps.
    Frames(2);
    EXPECT_EQ(animator->currentStateName(), "Run");
    Frames(20);
    EXPECT_EQ(animator->currentStateName(), "Run");
}

TEST_F(AnimatorScene, AnUnusedTriggerWaitsUntilReset)
{
    animator->SetTrigger("Flip"); // Idle has no flip
    Frames(3);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_TRUE(animator->GetTrigger("Flip"));
    // The trigger outlives the frames in which nothing uses it. Without this reset the animator
    // would reach "Run" and go straight on to "Flip", and the three frames below are enough to
    // show that.
    animator->ResetTrigger("Flip");
    animator->SetBool("Run", true);
    Frames(3);
    EXPECT_EQ(animator->currentStateName(), "Run");
}

// One row for the any-state test: the integer set before the trigger, and the state expected one
// frame later.
struct IntCase {
    int deadInt;
    const char* state;
};

class AnyStateOnInts : public AnimatorScene, public ::testing::WithParamInterface<IntCase> {};

TEST_P(AnyStateOnInts, PickTheirStateFromAnyState)
{
    // Moves to "Run" first, so that the death is entered from a state other than the start state,
    // and so that a case with no match has something to be told apart from.
    animator->SetBool("Run", true);
    Frames(2);
    animator->SetInteger("DeadInt", GetParam().deadInt);
    animator->SetTrigger("Dead");
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), GetParam().state);
}

// 0 and 1 are the two sides of the split, 7 shows that "Greater" has no upper end, and -1 fits
// neither transition and leaves the rider running.
INSTANTIATE_TEST_SUITE_P(Cases, AnyStateOnInts,
                         ::testing::Values(IntCase{0, "Dead"}, IntCase{1, "DeadFront"}, IntCase{7, "DeadFront"},
                                           IntCase{-1, "Run"}));

TEST_F(AnimatorScene, IntegerComparisons)
{
    struct Case {
        Mode mode;
        float threshold;
        int value;
        bool passes;
    };
    // Each comparison gets one value that passes and one that fails against a threshold of 2. For
    // Greater and Less the failing value is 2 itself, so both must be strict.
    const Case cases[] = {{Mode::Equals, 2, 2, true},  {Mode::Equals, 2, 3, false}, {Mode::Greater, 2, 3, true},
                          {Mode::Greater, 2, 2, false}, {Mode::Less, 2, 1, true},    {Mode::Less, 2, 2, false},
                          {Mode::NotEqual, 2, 5, true}, {Mode::NotEqual, 2, 2, false}};
    for (const Case& c : cases) {
        auto ctrl = std::make_shared<AnimatorController>();
        ctrl->AddInt("N");
        ctrl->AddState("A");
        ctrl->AddState("B");
        ctrl->AddTransition("A", "B").AddCondition(c.mode, "N", c.threshold);
        // The controller goes in before the integer is set, since the animator ignores names its
        // controller does not have. A new controller per row also puts it back in A.
        animator->SetController(ctrl);
        animator->SetInteger("N", c.value);
        animator->Advance(0.1f);
        EXPECT_EQ(animator->IsInState("B"), c.passes) << static_cast<int>(c.mode) << " " << c.threshold << " " << c.value;
    }
}

TEST_F(AnimatorScene, ExitTimesWaitForTheirShareOfTheClip)
{
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddState("Intro", Pose(0, 2.0f), false);
    ctrl->AddState("Loop", Pose(1, 1.0f), true);
    ctrl->AddState("Out", Pose(2));
    ctrl->AddBool("Leave");
    ctrl->AddTransition("Intro", "Loop").SetExitTime(0.75f); // 1.5 s into a 2 s clip
    ctrl->AddTransition("Loop", "Out").SetExitTime(0.5f).AddCondition(Mode::If, "Leave");
    animator->SetController(ctrl);
    // Fourteen steps of 0.1 s are 1.4 s, or 0.7 of the 2 s clip, just under the exit time of 0.75.
    // The fifteenth step reaches 1.5 s and leaves.
    for (int i = 0; i < 14; ++i)
        animator->Advance(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Intro");
    EXPECT_NEAR(animator->normalizedTime(), 0.7f, 1e-4);
    animator->Advance(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Loop");

    // On a loop the exit time comes round once a cycle: asked for past it, it waits for the next.
    for (int i = 0; i < 7; ++i)
        animator->Advance(0.1f); // 0.7 into the loop
    // The loop is at 0.7, past its exit time of 0.5, so the next chance is at 1.5. Seven more
    // steps reach 1.4 and stay, the eighth gets there and leaves.
    animator->SetBool("Leave", true);
    for (int i = 0; i < 7; ++i)
        animator->Advance(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Loop");
    animator->Advance(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Out");
}

TEST_F(AnimatorScene, CrossfadesBlendThePoses)
{
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddBool("Go");
    // Poses at 0 and 10 make x ten times the weight of B, so the blend can be read straight off
    // the position.
    ctrl->AddState("A", Pose(0));
    ctrl->AddState("B", Pose(10));
    ctrl->AddTransition("A", "B").AddCondition(Mode::If, "Go").SetDuration(0.4f);
    animator->SetController(ctrl);
    animator->SetBool("Go", true);
    animator->Advance(0.1f); // the fade begins
    EXPECT_TRUE(animator->IsInTransition());
    // The step before only starts the fade. This one covers 0.2 of its 0.4 s, so B weighs one half
    // and x is 5; the next 0.2 s completes it.
    animator->Advance(0.2f);
    EXPECT_NEAR(X(), 5.0f, 1e-3);
    animator->Advance(0.2f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(animator->currentStateName(), "B");
    EXPECT_NEAR(X(), 10.0f, 1e-4);
}

TEST_F(AnimatorScene, SwitchedOffItLeavesThePoseAndStartsOverWhenSwitchedOn)
{
    animator->SetBool("Run", true);
    Frames(1);
    EXPECT_EQ(X(), 1.0f);
    animator->enabled = false; // a ragdoll takes over
    // Moved by hand while the animator is off. If it still wrote its pose, x would go back to 1
    // within the three frames.
    model->transform().SetLocalPosition({-5, 0, 0});
    Frames(3);
    EXPECT_EQ(X(), -5.0f);
    animator->enabled = true;
    // Checked before any frame runs: enabling alone puts the state and the parameters back to
    // their defaults, although "Run" was true when it was switched off.
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_FALSE(animator->GetBool("Run"));
    Frames(1);
    EXPECT_EQ(X(), 0.0f);
}

TEST_F(AnimatorScene, FrozenTimeFreezesTheAnimator)
{
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddState("A", Pose(0, 1.0f), false);
    ctrl->AddState("B", Pose(1));
    ctrl->AddTransition("A", "B").SetExitTime(1.0f);
    animator->SetController(ctrl);
    engine.SetTimeScale(0.0f);
    // Twenty frames would be 2 s, twice the clip, if time were running. With a scale of 0 the exit
    // time is not reached.
    Frames(20);
    EXPECT_EQ(animator->currentStateName(), "A");
    engine.SetTimeScale(1.0f);
    Frames(11);
    EXPECT_EQ(animator->currentStateName(), "B");
}

TEST_F(AnimatorScene, UnknownParametersAreIgnored)
{
    animator->SetBool("Nope", true);
    // A name of another type counts as unknown too, so the bool must still read false afterwards.
    animator->SetTrigger("Run"); // a bool, not a trigger
    EXPECT_FALSE(animator->GetBool("Nope"));
    EXPECT_FALSE(animator->GetBool("Run"));
    // Play changes the state at once, without a frame and without a transition. An unknown state
    // name leaves the current state as it is.
    animator->Play("Flip");
    EXPECT_EQ(animator->currentStateName(), "Flip");
    animator->Play("Nowhere");
    EXPECT_EQ(animator->currentStateName(), "Flip");
}

} // namespace
