/*
 * Checks which graphic a window point hits and what presses and releases there do to a button and
 * to the game's own pointer state. The HitTest cases place images around the canvas centre (540,
 * 960) and raycast directly. ButtonClicks builds on that fixture: it queues pointer events, runs a
 * frame with Step, then reads the click count, the pressed state, the tint or the input flags.
 * Events take effect in the frame that follows them, so expectations come after a Step.
 */
#include "UiTestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class HitTest : public UiTestScene {
protected:
    // Canvas point to window pixel on the current window.
    Vector2 At(Vector2 canvasPoint) { return canvas->CanvasToScreen(canvasPoint, windowW(), windowH()); }
};

TEST_F(HitTest, TheTopmostRaycastTargetWins)
{
    Image& back = AddImage("Back", {0.5f, 0.5f}, {0, 0}, {600, 600});
    // Spans x 540..740 on the canvas, well inside Back's 240..840, so the two overlap and only
    // their order decides the hit at 640.
    Image& front = AddImage("Front", {0.5f, 0.5f}, {100, 0}, {200, 200});
    Image& child = AddImage("Child", {0.5f, 0.5f}, {-200, 0}, {100, 100}, &back.transform());

    EXPECT_EQ(ui().Raycast(At({540 + 100, 960})), &front);   // later sibling over the earlier one
    EXPECT_EQ(ui().Raycast(At({540 - 200, 960})), &child);   // child over its parent
    // The point (790, 1210) is inside Back, which ends at 840 and 1260, but past Front's edges at
    // 740 and 1060.
    EXPECT_EQ(ui().Raycast(At({540 + 250, 960 + 250})), &back);
    EXPECT_EQ(ui().Raycast(At({20, 20})), nullptr);

    front.raycastTarget = false;
    EXPECT_EQ(ui().Raycast(At({540 + 100, 960})), &back);
    // Restored first, so that the next miss comes from the inactive object alone.
    front.raycastTarget = true;
    front.gameObject().SetActive(false);
    EXPECT_EQ(ui().Raycast(At({540 + 100, 960})), &back);
    child.enabled = false;
    EXPECT_EQ(ui().Raycast(At({540 - 200, 960})), &back);
}

TEST_F(HitTest, ShapesAndScaleShapeTheHitArea)
{
    Image& round = AddImage("Round", {0.5f, 0.5f}, {0, 0}, {200, 200});
    round.shape = ImageShape::Circle;
    EXPECT_EQ(ui().Raycast(At({540, 960})), &round);
    // 95 units each way is about 134 from the centre, beyond the radius of 100, though the square
    // reaches 100 on both axes.
    EXPECT_EQ(ui().Raycast(At({540 + 95, 960 + 95})), nullptr); // inside the square, outside the circle
    round.transform().SetLocalScale({0, 0, 1});                  // a closed panel
    EXPECT_EQ(ui().Raycast(At({540, 960})), nullptr);
}

TEST_F(HitTest, LabelsDoNotBlockWhatIsUnderThem)
{
    Image& button = AddImage("Button", {0.5f, 0.5f}, {0, 0}, {300, 120});
    // Nothing is switched off on the label here, so the test holds a Text's default behaviour.
    auto& label = engine.CreateGameObject("Label", &button.transform()).AddComponent<Text>();
    label.text = "PLAY";
    EXPECT_EQ(ui().Raycast(At({540, 960})), &button);
}

TEST_F(HitTest, OnAWideWindowACornerPieceIsPressedAtTheWindowsCorner)
{
    SetWindow(1920, 1080); // the canvas reaches the window's sides: 3413 units wide
    Image& corner = AddImage("Corner", {0, 0}, {0, 0}, {100, 100});
    Image& right = AddImage("Right", {1, 0}, {0, 0}, {100, 100});
    // Window pixels per canvas unit: the canvas stays 1920 units high, so 1080 / 1920 = 0.5625.
    // The points below are written straight in pixels with y down, which puts the canvas's bottom
    // edge at y 1080.
    float s = 1080.0f / 1920.0f;
    EXPECT_EQ(ui().Raycast({50 * s, 1080 - 50 * s}), &corner);
    // The image ends 100 units from the corner, at 56.25 pixels; 101 units is about 56.8, just
    // outside.
    EXPECT_EQ(ui().Raycast({101 * s, 1080 - 50 * s}), nullptr);
    EXPECT_EQ(ui().Raycast({1920 - 50 * s, 1080 - 50 * s}), &right);
}

// A 300 by 120 button at the canvas centre, covering x 390..690 and y 900..1020, with a listener
// that counts its clicks. GoogleTest builds a new fixture for each test, so the count starts at 0.
class ButtonClicks : public HitTest {
protected:
    Button* button = nullptr;
    Image* image = nullptr;
    int clicks = 0;

    void SetUp() override
    {
        HitTest::SetUp();
        image = &AddImage("Button", {0.5f, 0.5f}, {0, 0}, {300, 120});
        button = &image->gameObject().AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }
};

TEST_F(ButtonClicks, APressAndReleaseOnTheButtonClicksOnce)
{
    Press(At({540, 960}));
    Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(button->isPressed());
    // 20 and 10 units away from the press but still on the button: a click needs both ends on it,
    // not the same point.
    Release(At({560, 970}));
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());
    // A frame without new events must not repeat the click.
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClicks, ReleasingElsewhereClicksNothing)
{
    Press(At({540, 960}));
    Drag(At({100, 100}));
    Step();
    EXPECT_FALSE(button->isPressed()); // dragged off: shown released
    Release(At({100, 100}));
    Step();
    EXPECT_EQ(clicks, 0);

    // Pressed elsewhere, released on the button: no click either.
    Press(At({100, 100}));
    Step();
    Release(At({540, 960}));
    Step();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonClicks, APressAndReleaseInOneFrameClicks)
{
    Press(At({540, 960}));
    // Both events wait for the same Step. Comparing only the pointer's state at the end of each
    // frame would miss this click.
    Release(At({540, 960}));
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClicks, ANonInteractableButtonBlocksButNeverClicks)
{
    button->interactable = false;
    Press(At({540, 960}));
    Step();
    EXPECT_TRUE(engine.input().pointerDownOnUi()); // the press is the UI's, not the game's
    EXPECT_FALSE(engine.input().pointerHeld());
    EXPECT_FALSE(engine.input().pointerPressedThisFrame());
    Release(At({540, 960}));
    Step();
    EXPECT_EQ(clicks, 0);
    // Shown disabled.
    ui().CollectDrawLists(1080, 1920);
    // The tint is compared after the draw lists have been collected, here as in
    // PressedButtonsAreTinted; keep that order.
    EXPECT_EQ(image->tint, button->disabledColor);

    button->interactable = true;
    Press(At({540, 960}));
    Release(At({540, 960}));
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClicks, APressOnUiIsNotAPressOnTheGame)
{
    Press(At({540, 960}));
    Step();
    EXPECT_FALSE(engine.input().pointerPressedThisFrame());
    EXPECT_FALSE(engine.input().pointerHeld());
    Release(At({540, 960}));
    Step();
    // The release is withheld as well, or the game would see a release without the press that
    // belongs to it.
    EXPECT_FALSE(engine.input().pointerReleasedThisFrame());

    // At y 300 there is no graphic, so this press goes to the game. It adds no click: the count of
    // 1 below is from the first press.
    Press(At({540, 300}));
    Step();
    EXPECT_TRUE(engine.input().pointerPressedThisFrame());
    EXPECT_TRUE(engine.input().pointerHeld());
    Release(At({540, 300}));
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClicks, TheTopmostGraphicOverAButtonTakesTheClickAway)
{
    // Added later as a sibling of the button, so it lies on top. It has no Button of its own and
    // is not the button's child, so the click ends there.
    AddImage("Cover", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    Press(At({540, 960}));
    Release(At({540, 960}));
    Step();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonClicks, AButtonTakesClicksOnItsChildren)
{
    // The icon is the topmost hit at the centre. Unlike Cover above, it is a child of the button,
    // so the click passes up to its parent.
    AddImage("Icon", {0.5f, 0.5f}, {0, 0}, {60, 60}, &image->transform());
    Press(At({540, 960}));
    Release(At({540, 960}));
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClicks, PressedButtonsAreTinted)
{
    Press(At({540, 960}));
    Step();
    ui().CollectDrawLists(1080, 1920);
    EXPECT_EQ(image->tint, button->pressedColor);
    image->color = Color(1, 0, 0, 0.5f);
    // The drawn colour is the colour times the tint, channel by channel: red 1 × 0.78 = 0.78, and
    // alpha stays at 0.5.
    EXPECT_EQ(image->drawColor(), Color(0.78f, 0, 0, 0.5f));
    Release(At({540, 960}));
    Step();
    ui().CollectDrawLists(1080, 1920);
    EXPECT_EQ(image->tint, button->normalColor);
}

TEST_F(ButtonClicks, AClickOnADestroyedOrHiddenButtonIsLost)
{
    Press(At({540, 960}));
    Step();
    // Hidden between the two events: the button already holds the press when it goes inactive, and
    // the release must not complete it.
    image->gameObject().SetActive(false);
    Release(At({540, 960}));
    Step();
    EXPECT_EQ(clicks, 0);
}

} // namespace
