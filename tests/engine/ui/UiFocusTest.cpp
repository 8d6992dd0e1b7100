/*
 * Drives the keyboard and gamepad focus over a small grid of buttons and checks where it lands,
 * what it presses and when its ring is drawn. The fixture builds the grid afresh for each test;
 * Key sends a press through the engine's input and frames, after which Focused, Ring and clicks
 * show the outcome. Steps within a test build on each other, since the focus, the hidden buttons
 * and the clicks carry over from one key to the next.
 */
#include "UiTestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Six buttons in two rows of three on a 1080×1920 window:
//   A B C     (y 1200 from the bottom)
//   D E F     (y  800)
class UiFocusTest : public UiTestScene {
protected:
    void SetUp() override
    {
        UiTestScene::SetUp();
        const char* names = "ABCDEF";
        for (int i = 0; i < 6; ++i) {
            const float x = 240.0f + 300.0f * static_cast<float>(i % 3);
            const float y = i < 3 ? 1200.0f : 800.0f;
            Image& image = AddImage(std::string(1, names[i]).c_str(), {0, 0}, {x, y}, {200, 120});
            RectOf(image).pivot = {0.5f, 0.5f};
            Button& b = image.gameObject().AddComponent<Button>();
            const std::string name(1, names[i]);
            b.onClick += [this, name] { clicks += name; };
            buttons.push_back(&b);
        }
    }
    static UiRect& RectOf(Image& image) { return *image.gameObject().GetComponent<UiRect>(); }
    // The press lasts one frame and the release another, so the same key sent twice in a row
    // arrives as two presses, not as one held down.
    void Key(const char* name)
    {
        engine.input().SetKey(name, true);
        engine.RunFrames(1, 1.0 / 60);
        engine.input().SetKey(name, false);
        engine.RunFrames(1, 1.0 / 60);
    }
    std::string Focused() { return ui().focus().focused() ? ui().focus().focused()->gameObject().name : "-"; }
    Button& B(char c) { return *buttons[static_cast<size_t>(c - 'A')]; }
    // The ring's list: drawn after every canvas, with white in it.
    const UiDrawList* Ring()
    {
        const auto& lists = ui().CollectDrawLists(1080, 1920);
        // A single list is the scene's own canvas and must not be searched: white in it would pass
        // for a ring.
        if (lists.size() < 2)
            return nullptr;
        for (const auto& v : lists.back().vertices)
            if (v.color == Color::white())
                return &lists.back();
        return nullptr;
    }

    std::vector<Button*> buttons;
    std::string clicks;
};

TEST_F(UiFocusTest, ArrowsMoveAcrossTheGridAndEnterPressesTheFocusedButton)
{
    EXPECT_EQ(Ring(), nullptr);
    Key("Down"); // the first key only picks: the highest and leftmost of equals
    EXPECT_EQ(Focused(), "A");
    ASSERT_NE(Ring(), nullptr);
    struct Step {
        const char* key;
        const char* then;
    };
    // The second Right on C stays on C, as the row doesn't wrap round. The walk ends on A, which
    // is why the three presses below each add an A.
    for (Step s : {Step{"Right", "B"}, Step{"Right", "C"}, Step{"Right", "C"}, Step{"Down", "F"}, Step{"Left", "E"},
                   Step{"Up", "B"}, Step{"Pad Down", "E"}, Step{"Pad Left", "D"}, Step{"Pad Up", "A"}})
        {
            Key(s.key);
            EXPECT_EQ(Focused(), s.then) << s.key;
        }
    Key("Return");
    Key("Pad South");
    Key("Keypad Enter");
    EXPECT_EQ(clicks, "AAA");
}

TEST_F(UiFocusTest, TheRingAroundTheFocusedButtonGoesWhenAFingerPresses)
{
    Key("Right");
    EXPECT_EQ(Focused(), "A");
    const UiDrawList* ring = Ring();
    ASSERT_NE(ring, nullptr);
    // Around A's rectangle (window x 140..340, y 660..780) and outside it.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& v : ring->vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    // SetUp puts A's centre at (240, 1200) from the bottom, so its 120 high box spans 1140 to
    // 1260; from the top of a 1920 window that is 660 to 780. The ring reaches 14 further on each
    // side.
    EXPECT_NEAR(minX, 140 - 14, 0.5f);
    EXPECT_NEAR(maxX, 340 + 14, 0.5f);
    EXPECT_NEAR(minY, 660 - 14, 0.5f);
    EXPECT_NEAR(maxY, 780 + 14, 0.5f);

    // The point lies on no button: a finger's press takes the focus away even when it hits
    // nothing.
    engine.input().QueueEvent({PointerEvent::Type::Down, {10, 10}});
    engine.RunFrames(1, 1.0 / 60);
    EXPECT_EQ(Ring(), nullptr);
    EXPECT_EQ(Focused(), "-");
    // The keys' own finger is no finger.
    engine.input().QueueEvent({PointerEvent::Type::Up, {10, 10}});
    engine.RunFrames(1, 1.0 / 60);
    Key("Down");
    engine.input().QueueEvent({PointerEvent::Type::Down, {10, 10}, PointerEvent::Source::Virtual, false});
    engine.RunFrames(1, 1.0 / 60);
    EXPECT_NE(Ring(), nullptr);
}

TEST_F(UiFocusTest, OnlyWhatAFingerCouldPressIsReachedAndThePriorityButtonIsFirst)
{
    B('B').navigable = false;
    B('C').gameObject().SetActive(false);
    B('E').interactable = false; // reachable, pressing it does nothing
    // A panel over F.
    AddImage("Cover", {0, 0}, {840, 800}, {220, 140});
    // Priority beats position: D is picked before A, which is higher, and the Up that wakes the
    // focus doesn't also move it.
    B('D').focusPriority = 3;
    Key("Up");
    EXPECT_EQ(Focused(), "D");
    Key("Right");
    EXPECT_EQ(Focused(), "E");
    Key("Return");
    EXPECT_EQ(clicks, "");
    Key("Right");
    EXPECT_EQ(Focused(), "E") << "F is covered";
    // From E at (540, 800), B straight above is out and C is hidden, so Up accepts A although it
    // lies 300 to the left as well as 400 up.
    Key("Up");
    EXPECT_EQ(Focused(), "A") << "B is not for the keys, A is the nearest up there";
    std::vector<std::string> reached;
    for (const auto& t : ui().NavigableButtons())
        reached.push_back(t.button->gameObject().name);
    EXPECT_EQ(reached, (std::vector<std::string>{"A", "D", "E"}));
}

TEST_F(UiFocusTest, AButtonThatGoesHandsTheFocusToOneInItsPlaceOrToTheFirstChoice)
{
    // F's other face, the same size in the same place, hidden for now.
    Image& other = AddImage("F2", {0, 0}, {840, 800}, {200, 120});
    RectOf(other).pivot = {0.5f, 0.5f};
    other.gameObject().AddComponent<Button>();
    other.gameObject().SetActive(false);
    B('E').focusPriority = 1;
    Key("Down");
    Key("Right");
    EXPECT_EQ(Focused(), "F");
    // Both faces change before the next frame, so the focus finds F2 in F's place as soon as it
    // looks for a new home.
    B('F').gameObject().SetActive(false);
    other.gameObject().SetActive(true);
    engine.RunFrames(1, 1.0 / 60);
    EXPECT_EQ(Focused(), "F2") << "the ring follows at once";
    Key("Left");
    EXPECT_EQ(Focused(), "E") << "F2 took F's place, and Left went on from there";
    // E's place stays empty and its priority is hidden with it, so the choice goes by position
    // among the buttons left: A, not the nearer D.
    B('E').gameObject().SetActive(false);
    Key("Down");
    EXPECT_EQ(Focused(), "A") << "nothing where E was: the first choice, highest and leftmost";
}

TEST_F(UiFocusTest, LeftAndRightStepASliderOrPageInsteadOfMoving)
{
    int paged = 0;
    B('B').onSideways = [&paged](int step) { paged += step; };
    B('B').focusPriority = 1;
    Key("Right"); // nothing focused yet: it goes to B and pages
    EXPECT_EQ(Focused(), "B");
    Key("Right");
    Key("Left");
    Key("Left");
    EXPECT_EQ(paged, 0); // +1 +1 -1 -1
    Key("Right");
    EXPECT_EQ(paged, 1);
    Key("Down");
    EXPECT_EQ(Focused(), "E");

    // The slider joins a button that already has the focus. From 0, two Rights give 0.25 and 0.5
    // and a Left goes back to 0.25; F on the right isn't entered.
    Slider& slider = B('E').gameObject().AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 1;
    slider.step = 0.25f;
    Key("Right");
    Key("Right");
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);
    Key("Pad Left");
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    EXPECT_EQ(Focused(), "E");
}

TEST_F(UiFocusTest, WithNothingToChooseTheKeysAreLeftAlone)
{
    for (Button* b : buttons)
        b->gameObject().SetActive(false);
    EXPECT_FALSE(ui().focus().HasTargets());
    Key("Down");
    Key("Return");
    EXPECT_EQ(Focused(), "-");
    EXPECT_EQ(Ring(), nullptr);
    B('A').gameObject().SetActive(true);
    EXPECT_TRUE(ui().focus().HasTargets());
    // Off the screen does not count.
    RectOf(*B('A').gameObject().GetComponent<Image>()).SetAnchoredPosition({-500, 800});
    // A is 200 wide about its centre at -500, so it spans -600 to -400, wholly left of the window.
    EXPECT_FALSE(ui().focus().HasTargets());
}

} // namespace
