/*
 * Drives a slider from code and by pointer, and checks its value together with the parts that show
 * it. The fixture builds a track with a fill image and a handle as children, ranges it from 0.5 to
 * 2.0 in steps of 0.1, and records each announced value in a list. Values set from code go through
 * clamping and snapping, and pointer positions are turned into a fraction of the track's width
 * first.
 */
#include "UiTestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace engine;

namespace {

class SliderTest : public UiTestScene {
protected:
    void SetUp() override
    {
        UiTestScene::SetUp();
        // 800 units wide at the canvas centre: window x 140..940 on a 1080-wide window.
        Image& track = AddImage("Track", {0.5f, 0.5f}, {0, 0}, {800, 100});
        fill = &AddImage("Fill", {0.5f, 0.5f}, {0, 0}, {800, 20}, &track.transform());
        fill->type = ImageType::Filled;
        handle = &AddImage("Handle", {0.5f, 0.5f}, {0, 0}, {40, 80}, &track.transform()).gameObject();
        track.gameObject().AddComponent<Button>();
        slider = &track.gameObject().AddComponent<Slider>();
        slider->minValue = 0.5f;
        slider->maxValue = 2.0f;
        slider->step = 0.1f;
        slider->fill = fill;
        slider->handle = handle;
        slider->onValueChanged += [this](float v) { changes.push_back(v); };
    }
    // A whole gesture in window pixels: down, move and up, each in a frame of its own. The y given
    // applies to the press only; the move and the release are at 960, the track's middle.
    void Press(float x, float toX, float y = 960)
    {
        engine.input().QueueEvent({PointerEvent::Type::Down, {x, y}});
        engine.RunFrames(1, 1.0 / 60);
        engine.input().QueueEvent({PointerEvent::Type::Move, {toX, 960}});
        engine.RunFrames(1, 1.0 / 60);
        engine.input().QueueEvent({PointerEvent::Type::Up, {toX, 960}});
        engine.RunFrames(1, 1.0 / 60);
    }
    // The handle is placed by its anchor, so this is its fraction along the track, from 0 to 1.
    float HandleAt() const { return handle->GetComponent<UiRect>()->anchorMin.x; }

    Image* fill = nullptr;
    GameObject* handle = nullptr;
    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, ValuesClampAndSnapToStepsAndOnlyAChangeIsAnnounced)
{
    struct Case {
        float set, value;
    };
    for (Case c : {Case{1.23f, 1.2f}, Case{1.26f, 1.3f}, Case{9.0f, 2.0f}, Case{-4.0f, 0.5f},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0.5f}}) {
        // 1.23 lies 7.3 steps above 0.5 and snaps to 7, giving 1.2; 1.26 lies 7.6 steps above and
        // goes to 1.3. NaN ends at the minimum.
        slider->SetValue(c.set);
        EXPECT_NEAR(slider->value(), c.value, 1e-5f) << c.set;
        // The fill and the handle show the snapped value: 1.2 gives 0.7 / 1.5, about 0.467.
        EXPECT_NEAR(fill->fillAmount, (c.value - 0.5f) / 1.5f, 1e-5f) << c.set;
        EXPECT_NEAR(HandleAt(), (c.value - 0.5f) / 1.5f, 1e-5f) << c.set;
    }
    // 1.2, 1.3, 2.0, 0.5 were changes; the second 0.5 was not.
    EXPECT_EQ(changes.size(), 4u);
    slider->SetValueWithoutNotify(1.0f);
    EXPECT_NEAR(slider->value(), 1.0f, 1e-5f);
    EXPECT_EQ(changes.size(), 4u);
    slider->Step(+1);
    slider->Step(+1);
    EXPECT_NEAR(slider->value(), 1.2f, 1e-5f);
    // Seven steps bring 1.2 down to 0.5; the other thirteen must leave it there.
    for (int i = 0; i < 20; ++i)
        slider->Step(-1);
    EXPECT_NEAR(slider->value(), 0.5f, 1e-5f) << "steps stop at the end";
}

TEST_F(SliderTest, APressSetsTheValueWhereItLandsAndADragFollowsTheFingerPastTheEnds)
{
    Press(140 + 800.0f / 3, 140 + 800.0f / 3); // a third of the way
    // A third of the range of 1.5 above the minimum: 0.5 + 0.5 = 1.0.
    EXPECT_NEAR(slider->value(), 1.0f, 1e-5f);
    Press(140 + 100, 2000); // down near the left, dragged off the right end
    EXPECT_NEAR(slider->value(), 2.0f, 1e-5f);
    Press(140 + 600, -300);
    EXPECT_NEAR(slider->value(), 0.5f, 1e-5f);
    // A press that lands elsewhere moves nothing.
    Press(540, 540, 200);
    // The press at y 200 misses the track, which spans 910..1010. The pointer then moves onto its
    // middle, where a drag would give about 1.25, but a gesture begun elsewhere has no hold on the
    // slider.
    EXPECT_NEAR(slider->value(), 0.5f, 1e-5f);
}

} // namespace
