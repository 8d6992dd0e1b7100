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

TEST_F(TextLayout, Utf8IsDecoded)
{
    EXPECT_EQ(FontLibrary::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), std::u32string(U"a\u00E9\u20AC"));
}

} // namespace
