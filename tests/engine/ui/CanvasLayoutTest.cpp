/*
 * Checks the path from canvas units to window pixels and the order in which graphics are drawn.
 * The shared fixture provides an engine and a canvas; each test adds rectangles to it, or uses the
 * bare canvas, then reads back conversions, located rectangles or generated vertices. Canvas units
 * have y running up from the bottom, while window pixels have y running down from the top, so many
 * expected values are flipped. Several tests change the window or an object and measure again, so
 * the order of their statements matters.
 */
#include "UiTestScene.h"

using namespace engine;

namespace {

struct WindowCase {
    int w, h;
    float scale;
    Vector2 size; // the canvas's extent in its units
};

// The fixture is already a gtest test class, as its use with TEST_F shows, so only the parameter
// interface is mixed in; TestWithParam would bring in a second Test base.
class CanvasScaling : public UiTestScene, public ::testing::WithParamInterface<WindowCase> {};

// The scale is the smaller of width / 1080 and height / 1920, so the whole reference area fits.
// Dividing the window by that scale gives the canvas size, which leaves one side at its reference
// length and the other at least as long.
TEST_P(CanvasScaling, FitsTheReferenceAndGrowsAlongTheSpareSideToCoverTheWindow)
{
    const WindowCase& c = GetParam();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(c.w, c.h), c.scale);
    Vector2 size = canvas->Size(c.w, c.h);
    EXPECT_NEAR(size.x, c.size.x, 0.01);
    EXPECT_NEAR(size.y, c.size.y, 0.01);
    // The canvas's top-left and bottom-right corners are the window's.
    Vector2 topLeft = canvas->CanvasToScreen({0, size.y}, c.w, c.h);
    // With y up, the bottom-right corner has y 0 in canvas units and must land on the window's
    // full height.
    Vector2 bottomRight = canvas->CanvasToScreen({size.x, 0}, c.w, c.h);
    EXPECT_NEAR(topLeft.x, 0, 1e-2);
    EXPECT_NEAR(topLeft.y, 0, 1e-2);
    EXPECT_NEAR(bottomRight.x, c.w, 1e-2);
    EXPECT_NEAR(bottomRight.y, c.h, 1e-2);
    // And back.
    Vector2 p = canvas->ScreenToCanvas(canvas->CanvasToScreen({300, 700}, c.w, c.h), c.w, c.h);
    // Unequal x and y make swapped axes show up. In the 540x960 case the point goes to pixel (150,
    // 610), because 960 - 700 * 0.5 = 610, and must come back unchanged.
    EXPECT_NEAR(p.x, 300, 1e-2);
    EXPECT_NEAR(p.y, 700, 1e-2);
}

// For 768x1024 the ratios are 0.711 and 0.533; the smaller wins, and 768 / 0.533 gives a width of
// 1440 units.
INSTANTIATE_TEST_SUITE_P(Windows, CanvasScaling,
                         ::testing::Values(WindowCase{1080, 1920, 1.0f, {1080, 1920}},
                                           WindowCase{540, 960, 0.5f, {1080, 1920}},
                                           // Wide: the canvas grows sideways.
                                           WindowCase{1920, 1080, 0.5625f, {1920 / 0.5625f, 1920}},
                                           WindowCase{768, 1024, 1024.0f / 1920.0f, {1440, 1920}},
                                           // Taller than 9:16: it grows upward.
                                           WindowCase{540, 1200, 0.5f, {1080, 2400}},
                                           WindowCase{1080, 2400, 1.0f, {1080, 2400}}));

TEST_F(UiTestScene, EdgesAnchorToTheWindowsEdgesAndTheMiddleStaysInTheMiddleOnEveryShape)
{
    auto& top = AddImage("TopBar", {0.5f, 1}, {0, -40}, {600, 100});
    auto& bottom = AddImage("BottomButton", {0.5f, 0}, {0, 60}, {400, 120});
    auto& corner = AddImage("Corner", {1, 1}, {-20, -20}, {100, 100});
    auto& middle = AddImage("Card", {0.5f, 0.5f}, {0, 0}, {800, 1000});
    struct Shape {
        int w, h;
    };
    // The same four objects are kept for all shapes, so their placement has to follow the new
    // window size each time.
    for (Shape shape : {Shape{540, 960}, Shape{1080, 2400}, Shape{768, 1024}, Shape{1920, 1080}}) {
        SetWindow(shape.w, shape.h);
        const float s = canvas->ScaleFactor(shape.w, shape.h);
        UiPlacement p;
        // The one placement is reused for each lookup, so a failed lookup stops the test before
        // old values could be checked.
        ASSERT_TRUE(ui().Locate(top.gameObject(), p));
        EXPECT_NEAR(p.bounds.y, 40 * s, 0.01) << shape.w << "x" << shape.h; // window y runs down
        EXPECT_NEAR(p.bounds.center().x, shape.w * 0.5f, 0.01);
        ASSERT_TRUE(ui().Locate(bottom.gameObject(), p));
        // An offset of +60 moves up in canvas units, so the lower edge sits 60 scaled units above
        // the window's bottom.
        EXPECT_NEAR(p.bounds.yMax(), shape.h - 60 * s, 0.01);
        ASSERT_TRUE(ui().Locate(corner.gameObject(), p));
        EXPECT_NEAR(p.bounds.xMax(), shape.w - 20 * s, 0.01);
        EXPECT_NEAR(p.bounds.y, 20 * s, 0.01);
        ASSERT_TRUE(ui().Locate(middle.gameObject(), p));
        EXPECT_NEAR(p.bounds.center().x, shape.w * 0.5f, 0.01);
        EXPECT_NEAR(p.bounds.center().y, shape.h * 0.5f, 0.01);
        EXPECT_NEAR(p.bounds.width, 800 * s, 0.01);
        EXPECT_NEAR(p.bounds.height, 1000 * s, 0.01);
    }
}

TEST_F(UiTestScene, AnchorsPlaceRectanglesAtTheParentsCornersAndEdges)
{
    // 200×100 in the top-right corner, pivot there too.
    AddImage("TopRight", {1, 1}, {0, 0}, {200, 100});
    Bounds b = DrawnBounds();
    // At 1080x1920 one unit is one pixel, so the left edge is 1080 - 200 = 880.
    EXPECT_FLOAT_EQ(b.minX, 880);
    EXPECT_FLOAT_EQ(b.maxX, 1080);
    EXPECT_FLOAT_EQ(b.minY, 0);
    EXPECT_FLOAT_EQ(b.maxY, 100);
}

TEST_F(UiTestScene, StretchedRectanglesKeepTheirMarginsOnAnyWindow)
{
    auto& go = engine.CreateGameObject("Bar", &canvas->transform());
    // The second value is the bottom margin and the fourth the top one. At scale 0.5 they become
    // 850 and 30 pixels, leaving a bar from y 30 to 110.
    go.AddComponent<UiRect>().SetStretch(40, 1700, 40, 60);
    go.AddComponent<Image>();
    SetWindow(540, 960);
    Bounds b = DrawnBounds();
    EXPECT_FLOAT_EQ(b.minX, 20);
    EXPECT_FLOAT_EQ(b.maxX, 520);
    EXPECT_FLOAT_EQ(b.minY, 30);
    EXPECT_FLOAT_EQ(b.maxY, 960 - 850);
}

TEST_F(UiTestScene, ChildrenFollowTheirParentsPositionAndScale)
{
    Image& panel = AddImage("Panel", {0.5f, 0.5f}, {0, 0}, {400, 400});
    panel.enabled = false; // only the child draws
    AddImage("Child", {1, 1}, {0, 0}, {100, 100}, &panel.transform());
    Bounds b = DrawnBounds();
    // The panel's right edge is 200 from the centre at 540, and the child, 100 wide, hangs inward
    // from it.
    EXPECT_FLOAT_EQ(b.minX, 540 + 100);
    EXPECT_FLOAT_EQ(b.maxX, 540 + 200);

    // A scale tween's value on the panel shrinks the child toward the panel's pivot.
    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    b = DrawnBounds();
    // Both the child's size and its distance from the pivot are halved: the panel's edge is now at
    // 540 + 100 and the child is 50 wide.
    EXPECT_FLOAT_EQ(b.minX, 540 + 50);
    EXPECT_FLOAT_EQ(b.maxX, 540 + 100);
    EXPECT_FLOAT_EQ(b.minY, 960 - 100);
    EXPECT_FLOAT_EQ(b.maxY, 960 - 50);

    // A position tween moves it by the local position (the anchored position).
    panel.transform().SetLocalScale({1, 1, 1});
    panel.transform().SetLocalPosition({-300, 0, 0});
    b = DrawnBounds();
    EXPECT_FLOAT_EQ(b.minX, 540 - 300 + 100);
}

TEST_F(UiTestScene, InactiveObjectsAndDisabledGraphicsDrawNothing)
{
    Image& a = AddImage("A", {0.5f, 0.5f}, {0, 0}, {100, 100});
    Image& b = AddImage("B", {0.5f, 0.5f}, {0, 0}, {100, 100}, &a.transform());
    // The two squares coincide yet count twice, so the area is a sum over what is drawn, not the
    // surface covered.
    EXPECT_FLOAT_EQ(DrawnArea(), 2 * 100 * 100);
    a.enabled = false;
    EXPECT_FLOAT_EQ(DrawnArea(), 100 * 100); // the child still draws
    a.enabled = true;
    // Unlike disabling the image alone, deactivating the object also removes its child from the
    // drawing.
    a.gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(DrawnArea(), 0);
    (void)b;
}

TEST_F(UiTestScene, SiblingsDrawInOrderAndChildrenAfterParents)
{
    Image& first = AddImage("First", {0.5f, 0.5f}, {0, 0}, {100, 100});
    first.color = Color::red();
    Image& child = AddImage("Child", {0.5f, 0.5f}, {0, 0}, {50, 50}, &first.transform());
    child.color = Color::green();
    Image& second = AddImage("Second", {0.5f, 0.5f}, {0, 0}, {100, 100});
    second.color = Color::blue();
    const auto& lists = ui().CollectDrawLists(1080, 1920);
    ASSERT_EQ(lists.size(), 1u);
    // Runs of equal colour collapse to one entry. A graphic whose vertices were split around
    // another's would add a repeated colour and fail the comparison.
    std::vector<Color> order;
    for (const auto& v : lists[0].vertices)
        if (order.empty() || !(order.back() == v.color))
            order.push_back(v.color);
    EXPECT_EQ(order, (std::vector<Color>{Color::red(), Color::green(), Color::blue()}));
}

TEST_F(UiTestScene, ScreenCanvasesDrawBySortingOrderAfterWorldCanvases)
{
    // The canvases are created out of drawing order, so the list order below cannot come from
    // creation order.
    auto& top = engine.CreateGameObject("Top").AddComponent<Canvas>();
    top.sortingOrder = 5;
    auto& world = engine.CreateGameObject("Badge").AddComponent<Canvas>();
    world.renderMode = RenderMode::WorldSpace;
    world.gameObject().AddComponent<UiRect>().sizeDelta = {2, 1};
    world.gameObject().AddComponent<Image>();
    world.transform().SetPosition({10, 2, 30});
    AddImage("Low", {0.5f, 0.5f}, {0, 0}, {10, 10});

    const auto& lists = ui().CollectDrawLists(1080, 1920);
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_TRUE(lists[0].worldSpace);
    EXPECT_FALSE(lists[1].worldSpace);
    EXPECT_FALSE(lists[2].worldSpace);
    EXPECT_FALSE(lists[1].vertices.empty()); // the canvas with the image, order 0
    EXPECT_TRUE(lists[2].vertices.empty());  // order 5, nothing on it
    // World lists are in the canvas's units, y up, centred on its pivot; the model places them.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // The extreme starting values fail the checks below if the list has no vertices.
    for (const auto& v : lists[0].vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    EXPECT_FLOAT_EQ(minX, -1);
    EXPECT_FLOAT_EQ(maxX, 1);
    EXPECT_FLOAT_EQ(minY, -0.5f);
    EXPECT_FLOAT_EQ(maxY, 0.5f);
    // The local corner (1, 0.5, 0) plus the position (10, 2, 30) gives (11, 2.5, 30).
    Vector3 corner = lists[0].model.MultiplyPoint3x4({1, 0.5f, 0});
    EXPECT_NEAR(corner.x, 11, 1e-4);
    EXPECT_NEAR(corner.y, 2.5f, 1e-4);
    EXPECT_NEAR(corner.z, 30, 1e-4);
}

} // namespace
