/*
 * Tests how an AnimationClip turns keys into poses on a small tree of objects, and how an
 * Animation component plays such a clip over time. Curves are addressed by paths of object names
 * below a sampled root; sampling resolves each path, evaluates the curve at the given time and
 * writes the result to the transform or the active state. A Binding passed to SampleBlended keeps
 * the resolved targets and recent blends between calls, so several tests change the tree or the
 * pose behind its back and check that it notices.
 */
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Each test gets its own engine, a rider with an arm and a hand below it, and a two-second clip.
// The clip moves the hand in two legs, turns the arm to a yaw of 90 and grows the root from scale
// 1 to 3.
class ClipSampling : public ::testing::Test {
protected:
    Engine engine;
    // These point at objects the engine holds; the fixture does not free them.
    GameObject* root = nullptr;
    Transform* arm = nullptr;
    Transform* hand = nullptr;
    AnimationClip clip{"Wave"};

    void SetUp() override
    {
        root = &engine.CreateGameObject("Rider");
        arm = &engine.CreateGameObject("Arm", &root->transform()).transform();
        hand = &engine.CreateGameObject("Hand", arm).transform();
        // The hand goes along x during the first second and up along y during the second, so a
        // wrong choice of key pair shows in a different axis.
        clip.AddPositionKey("Arm/Hand", 0.0f, {0, 0, 0})
            .AddPositionKey("Arm/Hand", 1.0f, {10, 0, 0})
            .AddPositionKey("Arm/Hand", 2.0f, {10, 4, 0})
            .AddEulerKey("Arm", 0.0f, {0, 0, 0})
            .AddEulerKey("Arm", 2.0f, {0, 90, 0})
            .AddScaleKey("", 0.0f, {1, 1, 1})
            .AddScaleKey("", 2.0f, {3, 3, 3});
    }
};

TEST_F(ClipSampling, InterpolatesBetweenKeysOnNamedDescendants)
{
    EXPECT_FLOAT_EQ(clip.length(), 2.0f);
    clip.Sample(*root, 0.25f);
    // A quarter of the way from 0 to 10.
    EXPECT_NEAR(hand->localPosition().x, 2.5f, 1e-5);
    clip.Sample(*root, 1.5f);
    EXPECT_NEAR(hand->localPosition().x, 10.0f, 1e-5);
    // At 1.5 the second leg is half done: x stays at 10 and y is halfway from 0 to 4.
    EXPECT_NEAR(hand->localPosition().y, 2.0f, 1e-5);
    clip.Sample(*root, 1.0f);
    EXPECT_NEAR(arm->localEulerAngles().y, 45.0f, 1e-3); // spherical, halfway
    EXPECT_NEAR(root->transform().localScale().x, 2.0f, 1e-5);
}

// A binding remembers where the curves land; it follows the tree when an object goes, moves or is renamed.
TEST_F(ClipSampling, ABindingFollowsTheTreeAsItChanges)
{
    AnimationClip::Binding binding;
    // The first call with an empty binding fills it, and the later calls reuse it.
    clip.SampleBlended(*root, 1.0f, 1.0f, binding);
    EXPECT_NEAR(hand->localPosition().x, 10.0f, 1e-5);

    // The hand renamed: the path no longer names it; a new hand under the arm takes the curve.
    hand->gameObject().name = "OldHand";
    Transform* second = &engine.CreateGameObject("Hand", arm).transform();
    clip.SampleBlended(*root, 0.5f, 1.0f, binding);
    // The new hand is halfway to 10. Had the binding kept its old target, the renamed hand would
    // have moved to 5 instead.
    EXPECT_NEAR(second->localPosition().x, 5.0f, 1e-5);
    EXPECT_NEAR(hand->localPosition().x, 10.0f, 1e-5) << "the renamed one is left where it was";

    // Moved out from under the arm, then gone: the curve finds nothing, or whatever the path names now.
    second->SetParent(&root->transform(), false);
    clip.SampleBlended(*root, 0.25f, 1.0f, binding);
    // Nothing matches Arm/Hand now: one candidate is named OldHand and the other hangs from the
    // root. A stale binding would have written 2.5 here.
    EXPECT_NEAR(second->localPosition().x, 5.0f, 1e-5);
    engine.DestroyImmediate(second->gameObject());
    hand->gameObject().name = "Hand";
    clip.SampleBlended(*root, 0.25f, 1.0f, binding);
    // Renamed back, the first hand is found again, although the binding last pointed at an object
    // that has since been destroyed.
    EXPECT_NEAR(hand->localPosition().x, 2.5f, 1e-5);

    // Another root with the same binding: bound afresh.
    GameObject& other = engine.CreateGameObject("Other");
    Transform& otherArm = engine.CreateGameObject("Arm", &other.transform()).transform();
    Transform& otherHand = engine.CreateGameObject("Hand", &otherArm).transform();
    clip.SampleBlended(other, 2.0f, 1.0f, binding);
    EXPECT_EQ(otherHand.localPosition(), Vector3(10, 4, 0));
    // Sampling the other tree must not write to the first one any more.
    EXPECT_NEAR(hand->localPosition().x, 2.5f, 1e-5);
}

TEST_F(ClipSampling, TimesOutsideTheClipHoldTheEndKeys)
{
    clip.Sample(*root, -1.0f);
    // A time before the first key gives the first key's value; the clip neither extrapolates nor
    // wraps round.
    EXPECT_EQ(hand->localPosition(), Vector3(0, 0, 0));
    clip.Sample(*root, 5.0f);
    EXPECT_EQ(hand->localPosition(), Vector3(10, 4, 0));
    EXPECT_NEAR(root->transform().localScale().z, 3.0f, 1e-5);
}

TEST_F(ClipSampling, HeldEndsAndTheLengthFollowKeysAddedLater)
{
    AnimationClip c{"Turn"};
    // Samples the clip and reads the rotation back from the arm, so the whole way from key to
    // transform is tested.
    auto rotationAt = [&](float time) {
        c.Sample(*root, time);
        return arm->localRotation();
    };
    auto expectTurn = [](const Quaternion& r, float yaw) {
        // Measured as the angle between the two rotations rather than component by component.
        EXPECT_NEAR(Quaternion::Angle(r, Quaternion::Euler(0, yaw, 0)), 0.0f, 1e-3f) << "want yaw " << yaw;
    };
    // With a single key there is nothing to blend between, so the same yaw holds before, at and
    // after it.
    c.AddEulerKey("Arm", 1.0f, {0, 40, 0});
    for (float time : {0.0f, 1.0f, 3.0f})
        expectTurn(rotationAt(time), 40);
    // A key before the first moves the held start; the old end still holds after the last.
    c.AddEulerKey("Arm", 0.5f, {0, 10, 0});
    // The key was added out of order and still has to take its place by time: the start now holds
    // 10 while the end keeps 40.
    expectTurn(rotationAt(0.0f), 10);
    expectTurn(rotationAt(3.0f), 40);
    // A key replaced at the same time, and one after the last.
    c.AddEulerKey("Arm", 1.0f, {0, 80, 0});
    // A second key at the same time replaces the first, so 80 is read and not 40 or a blend of
    // both.
    expectTurn(rotationAt(1.0f), 80);
    c.AddEulerKey("Arm", 2.0f, {0, 20, 0});
    expectTurn(rotationAt(3.0f), 20);
    // The held start must equal what blending the first key with itself would give, with no
    // tolerance.
    EXPECT_EQ(AnimationClip::EvaluateRotation(c.curves()[0], -1.0f),
              Quaternion::Slerp(c.curves()[0].keys.front().rotation, c.curves()[0].keys.front().rotation, 0.0f));

    struct Step {
        const char* what;
        float setLength; // < 0: add a position key at -setLength instead
        float length;
    };
    AnimationClip timed{"Timed"};
    EXPECT_EQ(timed.length(), 0.0f);
    // The length is the larger of the last key's time and the length that was set. In turn: a key
    // at 1.5 gives 1.5, setting 1 leaves 1.5, setting 4 gives 4, a key at 0.5 leaves 4, and a key
    // at 6 gives 6.
    for (Step s : {Step{"a key", -1.5f, 1.5f}, Step{"shorter than the keys", 1.0f, 1.5f}, Step{"longer", 4.0f, 4.0f},
                   Step{"an earlier key", -0.5f, 4.0f}, Step{"a key past the set length", -6.0f, 6.0f}}) {
        SCOPED_TRACE(s.what);
        // The sign picks the action. Keys later than 1 go to the arm and the earlier one to the
        // hand, so the length has to take in every curve.
        if (s.setLength >= 0.0f)
            timed.SetLength(s.setLength);
        else
            timed.AddPositionKey(s.setLength < -1.0f ? "Arm" : "Arm/Hand", -s.setLength, {1, 2, 3});
        EXPECT_EQ(timed.length(), s.length);
    }
}

// A bound clip remembers its last blends; frame after frame it must pose exactly as an unbound one, through
// held ends, repeated times, changing weights and rotations changed from outside between frames.
TEST_F(ClipSampling, ABoundPoseMatchesAnUnboundOneFrameAfterFrame)
{
    // Same names below a different root, so the one clip drives both trees.
    GameObject& twin = engine.CreateGameObject("Twin");
    Transform& twinArm = engine.CreateGameObject("Arm", &twin.transform()).transform();
    engine.CreateGameObject("Hand", &twinArm);
    AnimationClip::Binding binding;
    struct Step {
        float time, weight;
        float nudge; // degrees both arms are turned by from outside first
    };
    // Repeated steps give the binding a chance to reuse its last blend. With weight 0.5 the result
    // depends on the current pose, so the nudge of 12 makes a remembered blend out of date.
    for (Step s : {Step{0.0f, 1.0f, 0}, Step{0.0f, 1.0f, 0}, Step{0.0f, 1.0f, 0}, Step{3.0f, 1.0f, 0},
                   Step{3.0f, 1.0f, 0}, Step{3.0f, 0.5f, 0}, Step{3.0f, 0.5f, 0}, Step{3.0f, 0.5f, 12},
                   Step{3.0f, 0.5f, 0}, Step{1.0f, 1.0f, 0}, Step{1.0f, 1.0f, -40}, Step{1.0f, 1.0f, 0}}) {
        SCOPED_TRACE(s.time);
        for (Transform* t : {arm, &twinArm})
            if (s.nudge != 0)
                t->SetLocalRotation(Quaternion::Euler(0, 0, s.nudge) * t->localRotation());
        clip.SampleBlended(*root, s.time, s.weight, binding);
        clip.SampleBlended(twin, s.time, s.weight);
        // Compared without tolerance: remembering results must not change them at all.
        EXPECT_EQ(arm->localRotation(), twinArm.localRotation());
    }
}

TEST_F(ClipSampling, MissingPathsAndUnanimatedPropertiesAreLeftAlone)
{
    // No such object exists below the root, and sampling must pass over the curve while still
    // applying the others.
    clip.AddPositionKey("Leg/Foot", 0.0f, {1, 1, 1});
    hand->SetLocalScale({7, 7, 7});
    clip.Sample(*root, 1.0f);
    // The clip has only a position curve for the hand, so its scale is not reset.
    EXPECT_EQ(hand->localScale(), Vector3(7, 7, 7));
    EXPECT_EQ(AnimationClip::Resolve(root->transform(), "Leg/Foot"), nullptr);
    EXPECT_EQ(AnimationClip::Resolve(root->transform(), "Arm/Hand"), hand);
    EXPECT_EQ(AnimationClip::Resolve(root->transform(), ""), &root->transform());
}

TEST_F(ClipSampling, BlendingMovesPartWay)
{
    // Blending starts from the current pose, so the start has to be known.
    hand->SetLocalPosition({0, 0, 0});
    clip.SampleBlended(*root, 1.0f, 0.25f);
    // A quarter of the way from the current 0 to the clip's 10. The call below, with weight 0,
    // then leaves that untouched.
    EXPECT_NEAR(hand->localPosition().x, 2.5f, 1e-5);
    clip.SampleBlended(*root, 1.0f, 0.0f);
    EXPECT_NEAR(hand->localPosition().x, 2.5f, 1e-5);
}

TEST_F(ClipSampling, ActiveKeysSwitchObjectsInSteps)
{
    AnimationClip countdown("Countdown");
    for (const char* n : {"3", "2", "1"})
        engine.CreateGameObject(n, &root->transform());
    // Each digit is on for one second and is switched by its own curve; nothing else links the
    // three.
    countdown.AddActiveKey("3", 0.0f, true).AddActiveKey("3", 1.0f, false);
    countdown.AddActiveKey("2", 0.0f, false).AddActiveKey("2", 1.0f, true).AddActiveKey("2", 2.0f, false);
    countdown.AddActiveKey("1", 0.0f, false).AddActiveKey("1", 2.0f, true).AddActiveKey("1", 3.0f, false);
    // Looks the objects up by name even while they are switched off.
    auto active = [&](const char* n) { return root->transform().Find(n)->gameObject().activeSelf(); };
    // Just before the key at 1 the earlier state still holds; at exactly 1 the new one applies,
    // with no blending between them.
    countdown.Sample(*root, 0.99f);
    EXPECT_TRUE(active("3"));
    EXPECT_FALSE(active("2"));
    countdown.Sample(*root, 1.0f);
    EXPECT_FALSE(active("3"));
    EXPECT_TRUE(active("2"));
    countdown.Sample(*root, 2.5f);
    EXPECT_TRUE(active("1"));
    EXPECT_FALSE(active("2"));
}

TEST_F(ClipSampling, AnAnimationComponentPlaysItsClipOnceWhenShown)
{
    auto shared = std::make_shared<AnimationClip>(clip);
    // Hidden first, so the component cannot start playing before its clip is assigned.
    root->SetActive(false);
    auto& animation = root->AddComponent<Animation>();
    animation.clip = shared;
    EXPECT_FALSE(animation.isPlaying());
    root->SetActive(true); // shown: plays its default clip
    EXPECT_TRUE(animation.isPlaying());
    for (int i = 0; i < 30; ++i)
        engine.Frame(1.0 / 30.0);
    EXPECT_NEAR(hand->localPosition().x, 10.0f, 1e-4);
    // Thirty frames come to one second, where y begins to rise. One frame more would lift it by
    // 4/30, about 0.13, which the tolerance allows.
    EXPECT_NEAR(hand->localPosition().y, 0.0f, 0.2f);
    for (int i = 0; i < 40; ++i)
        engine.Frame(1.0 / 30.0);
    EXPECT_FALSE(animation.isPlaying());
    // Seventy frames run past the two-second end, and the pose must land exactly on the last key.
    EXPECT_EQ(hand->localPosition(), Vector3(10, 4, 0)); // ends on its last pose

    // Switched off, it no longer moves anything.
    animation.Play();
    animation.enabled = false;
    // A position the clip never produces, so a single write from the disabled component would
    // show.
    hand->SetLocalPosition({-1, -1, -1});
    engine.Frame(1.0 / 30.0);
    EXPECT_EQ(hand->localPosition(), Vector3(-1, -1, -1));
}

} // namespace
