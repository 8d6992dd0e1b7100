/*
 * Checks that a mask limits drawing, hit testing and reported positions alike. The fixture puts a
 * 300 by 300 page on a 400 by 400 masking panel, and the tests slide the page or nest a second
 * mask, then compare what is drawn with what Raycast, ScreenCenter and Locate report. The panel
 * covers x 340..740 and y 760..1160 in window pixels, and the expected edges follow from that.
 */
#include "UiTestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// A 400×400 panel in the middle of a 1080×1920 window that masks its children, and a page on it.
class RectMaskTest : public UiTestScene {
protected:
    void SetUp() override
    {
        UiTestScene::SetUp();
        panel = &AddImage("Panel", {0.5f, 0.5f}, {0, 0}, {400, 400});
        // Only the Image component is disabled. Deactivating the whole object would take the page
        // and the mask with it.
        panel->enabled = false; // only what is on it draws
        panel->gameObject().AddComponent<RectMask>();
        page = &AddImage("Page", {0.5f, 0.5f}, {0, 0}, {300, 300}, &panel->transform());
        page->gameObject().AddComponent<Button>();
    }
    Image* panel = nullptr;
    Image* page = nullptr;
};

TEST_F(RectMaskTest, APageInsideTheMaskDrawsAndTakesPressesAsWithout)
{
    // The full 90000: the page spans 390..690, 50 pixels inside the mask on each side.
    EXPECT_FLOAT_EQ(DrawnArea(), 300 * 300);
    EXPECT_EQ(ui().Raycast({540, 960}), page);
    Vector2 centre;
    ASSERT_TRUE(ui().ScreenCenter(page->gameObject(), centre));
    EXPECT_FLOAT_EQ(centre.x, 540);
    EXPECT_FLOAT_EQ(centre.y, 960);
}

TEST_F(RectMaskTest, APageSlidOutOfTheMaskIsNeitherSeenNorPressed)
{
    page->transform().SetLocalPosition({1080, 0, 0});
    EXPECT_FLOAT_EQ(DrawnArea(), 0);
    EXPECT_EQ(ui().Raycast({540 + 1080, 960}), nullptr);
    Vector2 centre;
    // With nothing in view there is no centre to give, so the call returns false.
    EXPECT_FALSE(ui().ScreenCenter(page->gameObject(), centre));
    UiPlacement p;
    // Locate still succeeds for a page that is masked away: bounds keeps where it lies, while
    // visible holds what is left to see.
    ASSERT_TRUE(ui().Locate(page->gameObject(), p));
    EXPECT_TRUE(p.visible.empty());
    EXPECT_FALSE(p.bounds.empty());
}

TEST_F(RectMaskTest, APageHalfOutIsCutAtTheMasksEdge)
{
    // The page spans x 540..840 on the window; the mask ends at 740.
    page->transform().SetLocalPosition({150, 0, 0});
    EXPECT_NEAR(DrawnArea(), 200 * 300, 1.0f);
    Bounds b = DrawnBounds();
    EXPECT_FLOAT_EQ(b.minX, 540);
    EXPECT_FLOAT_EQ(b.maxX, 740);
    EXPECT_EQ(ui().Raycast({700, 960}), page);
    // Still on the page, which reaches 840, but beyond the mask's edge at 740.
    EXPECT_EQ(ui().Raycast({780, 960}), nullptr);
    Vector2 centre;
    ASSERT_TRUE(ui().ScreenCenter(page->gameObject(), centre));
    // (540 + 740) / 2 = 640, where the page's own centre would be 690.
    EXPECT_FLOAT_EQ(centre.x, 640); // the middle of what is in view
}

TEST_F(RectMaskTest, TextIsCutWithItsUvsSoTheGlyphsStayInPlace)
{
    auto& label = engine.CreateGameObject("Label", &page->transform()).AddComponent<Text>();
    label.gameObject().GetComponent<UiRect>()->SetStretch();
    label.text = "MMMMMMMM";
    label.fontSize = 80;
    // Keeps the eight letters on one line, wider than the page itself, so the mask's edge has
    // glyphs to cut.
    label.enableWordWrapping = false;
    const float whole = DrawnArea(1);
    // Without any glyphs the comparison with the cut area would mean nothing.
    ASSERT_GT(whole, 0);
    page->transform().SetLocalPosition({150, 0, 0});
    const float cut = DrawnArea(1);
    EXPECT_GT(cut, 0);
    EXPECT_LT(cut, whole);
    for (const auto& list : ui().CollectDrawLists(windowW(), windowH()))
        for (const auto& v : list.vertices) {
            EXPECT_LE(v.position.x, 740.0f + 1e-3f);
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.x, 1.0f);
        }
}

TEST_F(RectMaskTest, NestedMasksClipToWhatBothLeave)
{
    auto& inner = AddImage("Inner", {0.5f, 0.5f}, {150, 0}, {200, 200}, &panel->transform());
    inner.enabled = false;
    inner.gameObject().AddComponent<RectMask>();
    // Leaves the deep image as the only thing drawn, so the bounds below are its own.
    page->gameObject().SetActive(false);
    AddImage("Deep", {0.5f, 0.5f}, {0, 0}, {400, 400}, &inner.transform());
    // Inner spans x 590..790, the panel ends at 740: the deep image is seen over 590..740 only.
    Bounds b = DrawnBounds();
    EXPECT_FLOAT_EQ(b.minX, 590);
    EXPECT_FLOAT_EQ(b.maxX, 740);
    // The top and bottom come from the inner mask, which is shorter than the panel; only the right
    // edge comes from the panel.
    EXPECT_FLOAT_EQ(b.minY, 860);
    EXPECT_FLOAT_EQ(b.maxY, 1060);
}

} // namespace
