// Tweens: values over time, loops, callbacks, cancelling, and targets that go away.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/math/Mathf.h"
#include "engine/timing/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Ease;
using engine::Engine;
using engine::GameObject;
using engine::Quaternion;
using engine::Tween;
using engine::Vector3;

// 1/16 s frames keep the tweens' clocks exact.
constexpr double kDt = 0.0625;

// Compares each component on its own and labels it, so a failure names the axis that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// engine is declared before object because the object is created in it.
class Tweens : public testing::Test {
protected:
    // Runs frames until `seconds` of game time have passed since the last call.
    void Advance(double seconds)
    {
        // Rounds to whole frames, so the times passed in should be multiples of 1/16 s: 0.3125 s
        // gives exactly 5 frames. Anything else would run a slightly different time than the test
        // assumes.
        int n = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < n; ++i)
            engine.Frame(kDt);
    }
    Engine engine;
    GameObject& object = GameObject::Create("target");
};

TEST_F(Tweens, EasingCurves)
{
    struct Case {
        const char* name;
        // When false, SetEase is not called and the ease field is ignored, which is how the
        // default curve is tested.
        bool setEase;
        Ease ease;
        double at;
        float expected;
    };
    for (Case c : {Case{"default is out-quad", false, Ease::Linear, 0.5, 0.75f},
                   Case{"default is out-quad", false, Ease::Linear, 0.25, 0.4375f},
                   Case{"linear", true, Ease::Linear, 0.25, 0.25f}, Case{"in-out", true, Ease::InOutQuad, 0.25, 0.125f},
                   Case{"in-out", true, Ease::InOutQuad, 0.75, 0.875f}, Case{"in-out", true, Ease::InOutQuad, 0.5, 0.5f},
                   Case{"in-quad", true, Ease::InQuad, 0.5, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.at);
        float value = -1.0f;
        auto& t = Tween::Value(0.0f, 1.0f, 1.0f).SetOnUpdate([&](float v) { value = v; });
        if (c.setEase)
            t.SetEase(c.ease);
        Advance(c.at);
        EXPECT_NEAR(value, c.expected, 1e-5f);
        // Takes each tween past its 1 s duration. That also ends it before value, which its
        // callback holds by reference, goes out of scope at the end of the pass.
        Advance(1.0);
        EXPECT_FLOAT_EQ(value, 1.0f); // every curve ends on the target
    }
}

// The value is a triangle wave with a period of 2 s, so a late point equals an early one: 10.25 s
// and 11.75 s fall 0.25 s and 1.75 s into a cycle, and both give 2.5. At 40.5 s twenty cycles are
// over and the value is 5 again, which would fail if error built up with each turn. Without a
// count the loop has no end, so the completion must not run.
TEST_F(Tweens, PingPongLoopsForeverWithoutDrift)
{
    std::vector<float> values;
    float value = -1.0f;
    bool completed = false;
    int id = Tween::Value(0.0f, 10.0f, 1.0f)
                 .SetEase(Ease::Linear)
                 .SetLoopPingPong()
                 .SetOnUpdate([&](float v) { value = v; })
                 .SetOnComplete([&] { completed = true; })
                 .id();
    struct Point {
        double time;
        float value;
    };
    double now = 0.0;
    for (Point p : {Point{0.25, 2.5f}, Point{0.5, 5.0f}, Point{1.0, 10.0f}, Point{1.25, 7.5f}, Point{1.75, 2.5f},
                    Point{2.0, 0.0f}, Point{2.25, 2.5f}, Point{10.25, 2.5f}, Point{11.75, 2.5f}, Point{40.5, 5.0f}}) {
        // Advances by the difference to the previous point, so the points have to be listed in
        // rising order of time.
        Advance(p.time - now);
        now = p.time;
        EXPECT_NEAR(value, p.value, 1e-4f) << "at " << p.time << " s";
    }
    EXPECT_TRUE(Tween::IsTweening(id));
    EXPECT_FALSE(completed);
}

TEST_F(Tweens, PingPongScaleSwingsBetweenTheStartAndTheTarget)
{
    object.transform().SetLocalScale({1, 1, 1});
    Tween::Scale(object, {2, 3, 4}, 1.0f).SetEase(Ease::Linear).SetLoopPingPong();
    Advance(0.5);
    ExpectNear(object.transform().localScale(), {1.5f, 2, 2.5f});
    // Now 1.5 s in, halfway back from the target, so the scale matches the one at 0.5 s.
    Advance(1.0);
    ExpectNear(object.transform().localScale(), {1.5f, 2, 2.5f});
    Advance(0.5);
    ExpectNear(object.transform().localScale(), {1, 1, 1});
}

// The tween moves x from the 2 it finds to 10, so half the time gives 2 + 8 × 0.5 = 6. y and z
// keep their values. Cancelling neither jumps to the target nor goes back to the start, and it
// skips the completion.
TEST_F(Tweens, CancelByIdLeavesTheReachedValue)
{
    object.transform().SetLocalPosition({2, 5, 7});
    bool completed = false;
    int id = Tween::MoveLocalX(object, 10.0f, 1.0f).SetEase(Ease::Linear).SetOnComplete([&] { completed = true; }).id();
    Advance(0.5);
    ExpectNear(object.transform().localPosition(), {6, 5, 7});
    EXPECT_TRUE(Tween::IsTweening(id));
    EXPECT_TRUE(Tween::IsTweening(object));
    Tween::Cancel(id);
    EXPECT_FALSE(Tween::IsTweening(id));
    EXPECT_FALSE(Tween::IsTweening(object));
    Advance(2.0);
    ExpectNear(object.transform().localPosition(), {6, 5, 7});
    EXPECT_FALSE(completed);
}

// The first tween takes two frames and is over after four. Its id must then stay dead: cancelling
// it has no effect, and the second tween, started afterwards, still reaches 0.5 halfway.
TEST_F(Tweens, AnOldIdDoesNotReachTheTweenThatReusesItsSlot)
{
    int first = Tween::Value(0.0f, 1.0f, 0.125f).id();
    Advance(0.25); // done, its slot freed
    float value = -1.0f;
    int second = Tween::Value(0.0f, 1.0f, 1.0f).SetEase(Ease::Linear).SetOnUpdate([&](float v) { value = v; }).id();
    EXPECT_NE(first, second);
    EXPECT_FALSE(Tween::IsTweening(first));
    Tween::Cancel(first);
    Advance(0.5);
    EXPECT_TRUE(Tween::IsTweening(second));
    EXPECT_NEAR(value, 0.5f, 1e-5f);
}

TEST_F(Tweens, CancelAllStopsEveryTweenWithoutCompletions)
{
    int completions = 0;
    std::vector<int> ids;
    // Sized before the tweens start, so the callbacks can write by index without the vector
    // growing. Each callback captures i by value, because the loop variable has moved on by the
    // time it runs.
    std::vector<float> values(3, -1.0f);
    for (int i = 0; i < 3; ++i)
        ids.push_back(Tween::Value(0.0f, 1.0f, 1.0f + i)
                          .SetEase(Ease::Linear)
                          .SetOnUpdate([&values, i](float v) { values[static_cast<size_t>(i)] = v; })
                          .SetOnComplete([&] { ++completions; })
                          .id());
    int delayed = Tween::DelayedCall(0.5f, [&] { ++completions; }).id();
    Advance(0.25);
    Tween::CancelAll();
    for (int id : ids)
        EXPECT_FALSE(Tween::IsTweening(id));
    EXPECT_FALSE(Tween::IsTweening(delayed));
    EXPECT_EQ(engine.tweens().runningCount(), 0);
    // Brings the clock to 3.25 s, beyond the longest duration of 3 s, so any tween left running
    // would have completed by now.
    Advance(3.0);
    EXPECT_EQ(completions, 0);
    EXPECT_NEAR(values[0], 0.25f, 1e-5f);
    // The third tween lasts 3 s, so its progress at the cancel was 0.25 / 3.
    EXPECT_NEAR(values[2], 0.25f / 3.0f, 1e-5f);
    // New tweens still run afterwards.
    float after = -1.0f;
    Tween::Value(0.0f, 1.0f, 0.5f).SetOnUpdate([&](float v) { after = v; });
    Advance(0.5);
    EXPECT_FLOAT_EQ(after, 1.0f);
}

TEST_F(Tweens, CompletionComesOnceAfterTheFinalValue)
{
    object.transform().SetLocalScale({1, 1, 1});
    int completions = 0;
    Vector3 scaleAtCompletion{};
    // Starts as true so that the false expected below can only come from the completion having
    // run.
    bool runningInOwnCompletion = true;
    int id = 0;
    // The completion captures id by reference, because id gets its value only when this chain has
    // returned. The completion runs in a later frame and so sees the real one.
    id = Tween::Scale(object, {3, 1, 2}, 0.5f)
             .SetEase(Ease::Linear)
             .SetOnComplete([&] {
                 ++completions;
                 scaleAtCompletion = object.transform().localScale();
                 runningInOwnCompletion = Tween::IsTweening(id);
                 // Chained: a completion may start the next tween.
                 Tween::Scale(object, {1, 1, 1}, 0.5f).SetEase(Ease::Linear);
             })
             .id();
    Advance(0.25);
    ExpectNear(object.transform().localScale(), {2, 1, 1.5f});
    EXPECT_EQ(completions, 0);
    Advance(0.25);
    EXPECT_EQ(completions, 1);
    ExpectNear(scaleAtCompletion, {3, 1, 2});
    EXPECT_FALSE(runningInOwnCompletion);
    // The chained tween started in the completion at 0.5 s, from the scale reached there. It is
    // 0.25 s into its 0.5 s, halfway from (3, 1, 2) to (1, 1, 1).
    Advance(0.25);
    ExpectNear(object.transform().localScale(), {2, 1, 1.5f});
    Advance(1.0);
    EXPECT_EQ(completions, 1);
    ExpectNear(object.transform().localScale(), {1, 1, 1});

    // A delayed call is a tween with nothing to move: it completes once, after its delay.
    int calls = 0;
    Tween::DelayedCall(0.375f, [&] { ++calls; });
    // Five frames, one short of the six that make 0.375 s.
    Advance(0.3125);
    EXPECT_EQ(calls, 0);
    Advance(0.0625);
    EXPECT_EQ(calls, 1);
    Advance(1.0);
    EXPECT_EQ(calls, 1);
}

// Something with a colour, owned by an object: a tween on it must stop when it goes.
class Tint : public engine::Behaviour, public engine::IColorTarget {
public:
    engine::Color color = engine::Color::white();
    engine::Color GetColor() const override { return color; }
    void SetColor(const engine::Color& c) override { color = c; }
};

// Four tweens of different kinds lose their target halfway: three are tied to the object and one
// to a component whose object stays. None may complete, and none may update after the frame in
// which its target is destroyed.
TEST_F(Tweens, ADestroyedTargetEndsItsTweensQuietly)
{
    GameObject& doomed = GameObject::Create("doomed");
    auto& tint = GameObject::Create("tinted").AddComponent<Tint>();
    int updates = 0, completions = 0, delayedCalls = 0;
    int scale = Tween::Scale(doomed, {2, 2, 2}, 1.0f)
                    .SetOnUpdate([&](float) { ++updates; })
                    .SetOnComplete([&] { ++completions; })
                    .id();
    int value = Tween::Value(doomed, 0.0f, 1.0f, 1.0f)
                    .SetOnUpdate([&](float) { ++updates; })
                    .SetOnComplete([&] { ++completions; })
                    .id();
    int delayed = Tween::DelayedCall(doomed, 0.75f, [&] { ++delayedCalls; }).id();
    int alpha = Tween::Alpha(tint, tint, 0.0f, 1.0f).SetEase(Ease::Linear).SetOnComplete([&] { ++completions; }).id();
    Advance(0.5);
    // Two of the tweens count updates, once a frame each, over 8 frames. The delayed call has no
    // update callback.
    EXPECT_EQ(updates, 16);
    EXPECT_NEAR(tint.color.a, 0.5f, 1e-5f);

    engine::Destroy(&doomed);
    engine::Destroy(&tint); // the component alone
    Advance(0.0625);        // destruction happens at this frame's end
    // Read after the frame of the destruction, since the targets are still alive while that frame
    // runs and may be updated in it once more.
    int updatesAtDestruction = updates;
    // Goes past the 1 s durations and the 0.75 s delay, so a surviving tween would show up as a
    // completion or a call.
    Advance(2.0);
    EXPECT_EQ(updates, updatesAtDestruction);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(delayedCalls, 0);
    for (int id : {scale, value, delayed, alpha})
        EXPECT_FALSE(Tween::IsTweening(id)) << id;
    EXPECT_EQ(engine.tweens().runningCount(), 0);
}

// Five tweens run side by side, so each must also leave the others' objects alone. They are
// checked halfway and at the end. The parent's 90 degree turn makes local and world x differ, so
// the mover's result holds only if the tween works on the local position.
TEST_F(Tweens, MoveRotateAndScaleValues)
{
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject& mover = GameObject::Create("mover", &parent.transform());
    mover.transform().SetLocalPosition({1, 2, 3});
    Tween::MoveLocalX(mover, 5.0f, 1.0f).SetEase(Ease::Linear);

    GameObject& spinner = GameObject::Create("spinner");
    spinner.transform().SetLocalRotation(Quaternion::Euler(0, 30, 0));
    // The angle is added to the start: from 30 degrees, a turn of 90 gives 75 halfway and 120 at
    // the end.
    Tween::RotateY(spinner, 90.0f, 1.0f).SetEase(Ease::Linear);

    GameObject& tipped = GameObject::Create("tipped");
    tipped.transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    // About its own up axis, which points along world +z once pitched 90 degrees.
    Tween::RotateAround(tipped, Vector3::up(), 90.0f, 1.0f).SetEase(Ease::Linear);

    GameObject& turner = GameObject::Create("turner");
    Tween::Rotate(turner, {0, 90, 0}, 1.0f).SetEase(Ease::Linear);

    Tween::Scale(object, {3, 5, 1}, 1.0f).SetEase(Ease::Linear);

    Advance(0.5);
    ExpectNear(mover.transform().localPosition(), {3, 2, 3});
    EXPECT_NEAR(Quaternion::Angle(spinner.transform().localRotation(), Quaternion::Euler(0, 75, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(turner.transform().localRotation(), Quaternion::Euler(0, 45, 0)), 0.0f, 0.05f);
    ExpectNear(object.transform().localScale(), {2, 3, 1});

    Advance(0.5);
    ExpectNear(mover.transform().localPosition(), {5, 2, 3});
    EXPECT_NEAR(Quaternion::Angle(spinner.transform().localRotation(), Quaternion::Euler(0, 120, 0)), 0.0f, 0.05f);
    // The turn is the right-hand factor, so it is applied in the object's own axes before the
    // pitch. In the other order it would turn about world up, and the forward vector, which the
    // pitch points straight down, would not move at all.
    EXPECT_NEAR(Quaternion::Angle(tipped.transform().localRotation(), Quaternion::Euler(90, 0, 0) *
                                                                        Quaternion::Euler(0, 90, 0)),
                0.0f, 0.05f);
    ExpectNear(tipped.transform().forward(), {1, 0, 0}); // turned about its own up, now world +z
    EXPECT_NEAR(Quaternion::Angle(turner.transform().localRotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 0.05f);
    ExpectNear(object.transform().localScale(), {3, 5, 1});
}

// A full turn ends in the same orientation as it starts, so blending between the two rotations
// would not move the object. The test therefore needs the angle itself to run from 0 to 360: 90
// degrees after 1 s, facing +x, and 360 after 4 s, facing +z again. The way back passes 270 at 5 s
// and reaches 0 at 8 s, and the next swing starts as the first did.
TEST_F(Tweens, RotateYPingPongSwingsBackToTheStart)
{
    Tween::RotateY(object, 360.0f, 4.0f).SetEase(Ease::Linear).SetLoopPingPong();
    Advance(1.0);
    ExpectNear(object.transform().forward(), {1, 0, 0});
    Advance(3.0);
    ExpectNear(object.transform().forward(), {0, 0, 1});
    Advance(1.0); // on the way back: 270 degrees
    ExpectNear(object.transform().forward(), {-1, 0, 0});
    Advance(3.0);
    ExpectNear(object.transform().forward(), {0, 0, 1});
    Advance(1.0);
    ExpectNear(object.transform().forward(), {1, 0, 0});
}

// The object is moved to x = 4 during the delay. The tween must start from there and not from the
// 0 it had at creation, so halfway it is at 4 + 6 × 0.5 = 7; with the old start it would be at 5.
// Until the delay is over it must not write the position, or the 4 would be lost.
TEST_F(Tweens, ADelayHoldsTheStartAndTakesTheValueFoundThen)
{
    object.transform().SetLocalPosition({0, 0, 0});
    Tween::MoveLocalX(object, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Advance(0.25);
    object.transform().SetLocalPosition({4, 0, 0});
    Advance(0.25);
    EXPECT_NEAR(object.transform().localPosition().x, 4.0f, 1e-5f);
    Advance(0.5);
    EXPECT_NEAR(object.transform().localPosition().x, 7.0f, 1e-5f);
    Advance(0.5);
    EXPECT_NEAR(object.transform().localPosition().x, 10.0f, 1e-5f);
}

} // namespace

namespace {

// Each half cycle takes the full 1 s duration and swaps direction, so an odd count ends on the
// target and an even one back on the start value. With 3, the value goes to 10, to 0 and to 10
// again, and the completion comes at 3 s.
TEST_F(Tweens, ACountedPingPongRunsThatManyHalfCyclesThenCompletes)
{
    struct Case {
        int halfCycles;
        float endValue;
    };
    for (Case c : {Case{1, 10.0f}, Case{2, 0.0f}, Case{3, 10.0f}, Case{4, 0.0f}}) {
        SCOPED_TRACE(c.halfCycles);
        float value = -1.0f;
        int completions = 0;
        double completedAt = -1.0;
        double now = 0.0;
        int id = Tween::Value(0.0f, 10.0f, 1.0f)
                     .SetEase(Ease::Linear)
                     .SetLoopPingPong(c.halfCycles)
                     .SetOnUpdate([&](float v) { value = v; })
                     .SetOnComplete([&] {
                         ++completions;
                         completedAt = now;
                     })
                     .id();
        // Runs 6 s, past the longest case of 4 s, so a second completion would be counted, and
        // each tween is over before the locals its callbacks refer to go away.
        for (int frame = 0; frame < 16 * 6; ++frame) {
            // Moved on before the frame runs, so a completion inside it records the time that
            // includes this frame.
            now += kDt;
            engine.Frame(kDt);
        }
        EXPECT_EQ(completions, 1);
        EXPECT_NEAR(completedAt, c.halfCycles * 1.0, 1e-9);
        EXPECT_FLOAT_EQ(value, c.endValue);
        EXPECT_FALSE(Tween::IsTweening(id));
    }
}

TEST_F(Tweens, AColourValueTweenReportsColours)
{
    std::vector<engine::Color> seen;
    Tween::Value(object, engine::Color(1, 0, 0, 1), engine::Color(0, 0, 1, 0), 1.0f)
        .SetEase(Ease::Linear)
        .SetOnUpdateColor([&](const engine::Color& c) { seen.push_back(c); });
    Advance(0.5);
    // One report for each of the 8 frames, and none from the creation of the tween.
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_NEAR(seen.back().r, 0.5f, 1e-5f);
    EXPECT_NEAR(seen.back().b, 0.5f, 1e-5f);
    EXPECT_NEAR(seen.back().a, 0.5f, 1e-5f);
    Advance(0.5);
    // Compared exactly, not within a tolerance: the last report has to be the target colour
    // itself.
    EXPECT_EQ(seen.back(), engine::Color(0, 0, 1, 0));
}

} // namespace
