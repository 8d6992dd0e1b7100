#include "UiTestScene.h"

#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class TextLayout : public UiTestScene {
protected:
    Text* label = nullptr;
    void SetUp() override
    {
        UiTestScene::SetUp();
        auto& go = engine.CreateGameObject("Label", &canvas->transform());
        go.AddComponent<UiRect>().SetAnchored({0.5f, 0.5f}, {0, 0}, {600, 200});
        label = &go.AddComponent<Text>();
        label->fontSize = 50;
    }
    float Width(const std::string& s, float size = 50, FontStyle style = FontStyle::Normal)
    {
        label->text = s;
        label->fontSize = size;
        label->fontStyle = style;
        return label->preferredWidth();
    }
};

TEST_F(TextLayout, FontsAreFound) { EXPECT_TRUE(ui().fonts().loaded()); }

TEST_F(TextLayout, WidthGrowsWithTheTextAndScalesWithTheSize)
{
    float shortW = Width("Air Time : 3");
    float longW = Width("Air Time : 3333");
    EXPECT_GT(longW, shortW);
    EXPECT_NEAR(Width("Air Time : 3", 100), 2 * shortW, 1e-3);
    EXPECT_GT(Width("Air Time : 3", 50, FontStyle::Bold), shortW);
    EXPECT_EQ(Width(""), 0.0f);
    // The widest line counts.
    EXPECT_NEAR(Width("Air Time : 3\nAir"), shortW, 1e-3);
}

TEST_F(TextLayout, KnownStringsHaveTheirFontsWidth)
{
    // DejaVu Sans: digits are 0.636 em wide, "M" 0.863 em.
    EXPECT_NEAR(Width("0123456789", 100), 10 * 63.6f, 1.0f);
    EXPECT_NEAR(Width("MMMM", 100), 4 * 86.3f, 1.0f);
    // The width does not depend on the window.
    float before = Width("LEVEL 12", 60);
    SetWindow(540, 960);
    ui().CollectDrawLists(540, 960);
    EXPECT_EQ(Width("LEVEL 12", 60), before);
}

TEST_F(TextLayout, GlyphsComeFromTheAtlasAndFollowTheAlignment)
{
    label->text = "Coins 12";
    label->color = Color(1, 1, 0, 1);
    std::uint64_t version = ui().FontAtlas().version;
    const auto& lists = ui().CollectDrawLists(1080, 1920);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].batches.size(), 1u);
    EXPECT_EQ(lists[0].batches[0].texture, 1);
    EXPECT_EQ(lists[0].batches[0].indexCount, 7u * 6u); // seven glyphs, no quad for the space
    EXPECT_GT(ui().FontAtlas().version, version);
    const UiTexture& atlas = ui().FontAtlas();
    EXPECT_EQ(atlas.alpha.size(), static_cast<size_t>(atlas.width) * atlas.height);
    EXPECT_TRUE(std::any_of(atlas.alpha.begin(), atlas.alpha.end(), [](std::uint8_t a) { return a > 200; }));

    float width = label->preferredWidth();
    auto bounds = [&] {
        Bounds b = DrawnBounds();
        return b;
    };
    label->alignment = TextAlignment::Left;
    EXPECT_NEAR(bounds().minX, 240, 6);
    label->alignment = TextAlignment::Right;
    EXPECT_NEAR(bounds().maxX, 840, 6);
    label->alignment = TextAlignment::Center;
    Bounds c = bounds();
    EXPECT_NEAR((c.minX + c.maxX) / 2, 540, 6);
    EXPECT_NEAR(c.maxX - c.minX, width, 8);
    EXPECT_NEAR((c.minY + c.maxY) / 2, 960, 20);
    label->alignment = TextAlignment::Top;
    EXPECT_GE(bounds().minY, 860);
    EXPECT_LT(bounds().minY, 880);
}

TEST_F(TextLayout, LongTextsWrapBetweenWordsInsideTheRectangle)
{
    label->text = "Every mountain has a way down, and every way down has a jump";
    label->enableWordWrapping = false;
    Bounds one = DrawnBounds();
    EXPECT_GT(one.maxX - one.minX, 600);
    label->enableWordWrapping = true;
    Bounds wrapped = DrawnBounds();
    EXPECT_LE(wrapped.maxX - wrapped.minX, 600);
    EXPECT_GT(wrapped.maxY - wrapped.minY, 2 * (one.maxY - one.minY));
}

TEST_F(TextLayout, BestFitShrinksALineToItsRectangleAndNoFurther)
{
    // 600×200: a line of 16 M at 50 is 690 wide.
    label->text = "MMMMMMMMMMMMMMMM";
    label->enableWordWrapping = false;
    const float full = label->preferredWidth();
    ASSERT_GT(full, 600);
    EXPECT_FLOAT_EQ(label->FittedFontSize({600, 200}), 50); // off: drawn at its size, past the edges
    label->bestFit = true;
    const float fitted = label->FittedFontSize({600, 200});
    EXPECT_NEAR(fitted, 50 * 600 / full, 1e-3);
    Bounds b = DrawnBounds();
    EXPECT_LE(b.maxX - b.minX, 600 + 1);
    EXPECT_GT(b.maxX - b.minX, 560);
    // Text that fits is drawn at its size; a box too small stops at the least size.
    EXPECT_FLOAT_EQ(label->FittedFontSize({2000, 200}), 50);
    label->minFontSize = 40;
    EXPECT_FLOAT_EQ(label->FittedFontSize({300, 200}), 40);
    // Too low a box shrinks it too.
    label->text = "M";
    EXPECT_NEAR(label->FittedFontSize({600, 50}), 50 * 50 / label->preferredHeight(), 1e-3);
}

TEST_F(TextLayout, BestFitOfWrappedTextShrinksUntilTheLinesFitTheBox)
{
    label->text = "Every mountain has a way down, and every way down has a jump";
    label->enableWordWrapping = true;
    label->fontSize = 80;
    const Rect box(-300, -100, 600, 200);
    Rect drawn = label->TextBounds(box);
    EXPECT_GT(drawn.height, 200); // wrapped at 80, the lines run out of the box's foot
    label->bestFit = true;
    const float size = label->FittedFontSize({600, 200});
    EXPECT_LT(size, 80);
    EXPECT_GE(size, label->minFontSize);
    drawn = label->TextBounds(box);
    EXPECT_LE(drawn.width, 600);
    EXPECT_LE(drawn.height, 200);
    Bounds b = DrawnBounds();
    EXPECT_LE(b.maxY - b.minY, 200);
}

TEST_F(TextLayout, LargerTextGrowsAsFarAsItsBoxAllowsAndNeverShrinksPastItsOwnSize)
{
    label->text = "MMMM"; // 4 M at 50 are about 172 wide, 58 high
    label->enableWordWrapping = false;
    const float w = label->preferredWidth(), h = label->preferredHeight();
    const Bounds before = DrawnBounds();
    ui().textScale = 1.25f;
    EXPECT_FLOAT_EQ(label->FittedFontSize({600, 200}), 62.5f) << "room to spare: a quarter larger";
    const Bounds b = DrawnBounds();
    EXPECT_NEAR((b.maxX - b.minX) / (before.maxX - before.minX), 1.25f, 0.03f);
    struct Case {
        Vector2 box;
        float size;
    };
    for (Case c : {Case{{w * 1.1f, 200}, 55.0f}, Case{{600, h * 1.2f}, 60.0f}, Case{{w * 0.5f, 200}, 50.0f}}) {
        EXPECT_NEAR(label->FittedFontSize(c.box), c.size, 0.01f) << c.box.x << "x" << c.box.y;
        label->bestFit = true;
        EXPECT_NEAR(label->FittedFontSize(c.box), c.box.x < w ? 25.0f : c.size, 0.01f) << "best fit goes further";
        label->bestFit = false;
    }
    // Wrapped lines grow too, until they would run out of the box.
    label->text = "Every mountain has a way down";
    label->enableWordWrapping = true;
    const float wrapped = label->FittedFontSize({600, 200});
    EXPECT_GT(wrapped, 50.0f);
    EXPECT_LE(wrapped, 62.5f);
    const Rect drawn = label->TextBounds({-300, -100, 600, 200});
    EXPECT_LE(drawn.width, 600);
    EXPECT_LE(drawn.height, 200);
    // Back to 1: the label's own size, at once.
    ui().textScale = 1.0f;
    EXPECT_FLOAT_EQ(label->FittedFontSize({600, 200}), 50.0f);
}

TEST_F(TextLayout, TextBoundsAreWhereTheLinesAreDrawn)
{
    label->text = "Coins 12\nCoins";
    const Rect box(-300, -100, 600, 200);
    const float width = label->preferredWidth();
    const float height = label->preferredHeight();
    label->alignment = TextAlignment::TopLeft;
    Rect r = label->TextBounds(box);
    EXPECT_FLOAT_EQ(r.x, -300);
    EXPECT_FLOAT_EQ(r.yMax(), 100);
    EXPECT_NEAR(r.width, width, 1e-3);
    EXPECT_NEAR(r.height, height, 1e-3);
    label->alignment = TextAlignment::BottomRight;
    r = label->TextBounds(box);
    EXPECT_FLOAT_EQ(r.xMax(), 300);
    EXPECT_FLOAT_EQ(r.y, -100);
    label->alignment = TextAlignment::Center;
    r = label->TextBounds(box);
    EXPECT_NEAR(r.center().x, 0, 1e-3);
    EXPECT_NEAR(r.center().y, 0, 1e-3);
}

TEST_F(TextLayout, OutlinesDrawUnderTheGlyphs)
{
    label->text = "1";
    label->color = Color::white();
    label->outlineColor = Color::black();
    label->outlineWidth = 4;
    const auto& lists = ui().CollectDrawLists(1080, 1920);
    ASSERT_EQ(lists[0].vertices.size(), 8u);
    EXPECT_EQ(lists[0].vertices[0].color, Color::black());
    EXPECT_EQ(lists[0].vertices[4].color, Color::white());
    // The outline is larger than the glyph on every side.
    auto& v = lists[0].vertices;
    EXPECT_LT(v[0].position.x, v[4].position.x);
    EXPECT_GT(v[2].position.x, v[6].position.x);
    // Fading the label fades its outline with it.
    label->SetAlpha(0.25f);
    const auto& faded = ui().CollectDrawLists(1080, 1920);
    EXPECT_FLOAT_EQ(faded[0].vertices[0].color.a, 0.25f);
}

TEST(SteppedPixelSize, SmallSizesStayAndLargerOnesTakeTheNextStep)
{
    for (int px : {1, 6, 12, 16})
        EXPECT_EQ(FontLibrary::SteppedPixelSize(px), px);
    EXPECT_EQ(FontLibrary::SteppedPixelSize(32), 32); // on a step
    EXPECT_EQ(FontLibrary::SteppedPixelSize(64), 64);
    int last = 0, distinct = 0;
    for (int px = 17; px <= 256; ++px) {
        int s = FontLibrary::SteppedPixelSize(px);
        EXPECT_GE(s, px);
        EXPECT_LE(s, px * 1.19f + 1.0f) << px;
        EXPECT_GE(s, last) << px;
        distinct += s != last;
        last = s;
    }
    EXPECT_LE(distinct, 17); // four steps an octave from 16 to 256
}

// The label's first glyph quad in window pixels and its size in atlas texels.
struct DrawnGlyph {
    float width = 0, texels = 0;
};
DrawnGlyph FirstGlyph(UiSystem& ui)
{
    const auto& lists = ui.CollectDrawLists(1080, 1920);
    DrawnGlyph g;
    if (lists.empty() || lists[0].vertices.size() < 4)
        return g;
    const auto& v = lists[0].vertices;
    g.width = v[1].position.x - v[0].position.x;
    g.texels = (v[1].uv.x - v[0].uv.x) * static_cast<float>(ui.FontAtlas().width);
    return g;
}

TEST_F(TextLayout, ScalingLabelsReuseAFewSizesAndAreExactAtRest)
{
    auto& fonts = ui().fonts();
    label->fontSize = 80; // three times that stays under the largest raster size
    label->outlineWidth = 5;
    label->text = "3";
    const DrawnGlyph rest = FirstGlyph(ui());
    EXPECT_FLOAT_EQ(rest.width, rest.texels); // one texel a pixel: sharp

    // A countdown: each figure punches in at three times its size and shrinks back over half a second.
    const size_t before = fonts.glyphCount();
    size_t seen = before;
    for (const char* figure : {"3", "2", "1", "GO!"}) {
        label->text = figure;
        for (int frame = 0; frame <= 30; ++frame) {
            const float k = 3.0f - 2.0f * static_cast<float>(frame) / 30.0f;
            label->transform().SetLocalScale({k, k, 1});
            const DrawnGlyph g = FirstGlyph(ui());
            // Drawn at the size it is shown at, from a raster at most a step larger.
            ASSERT_GT(g.width, 0.0f);
            EXPECT_GE(g.texels, g.width * 0.99f) << figure << " " << k;
            EXPECT_LE(g.texels, g.width * 1.2f + 1.0f) << figure << " " << k;
            EXPECT_GE(fonts.glyphCount(), seen) << "the atlas was emptied";
            seen = fonts.glyphCount();
        }
    }
    EXPECT_EQ(fonts.atlasClears(), 0);
    // Each glyph and its outline at a few sizes, instead of one size a frame (4 figures x 31 frames).
    EXPECT_LE(fonts.glyphCount() - before, 6u * 2u * 8u);

    // At rest again: the exact size, one texel a pixel.
    label->text = "3";
    label->transform().SetLocalScale({1, 1, 1});
    FirstGlyph(ui());
    const DrawnGlyph settled = FirstGlyph(ui());
    EXPECT_FLOAT_EQ(settled.width, settled.texels);
    EXPECT_FLOAT_EQ(settled.width, rest.width);
}

TEST_F(TextLayout, Utf8IsDecoded)
{
    EXPECT_EQ(FontLibrary::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), std::u32string(U"a\u00E9\u20AC"));
}

} // namespace
