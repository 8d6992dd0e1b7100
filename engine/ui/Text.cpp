/*
 * Lays out a label's text and turns its glyphs into quads textured from the font atlas. Build and
 * TextBounds follow the same path: FittedFontSize picks the size, BreakLines splits the text at
 * that size, and the alignment places the block in the rectangle. Their placement code is written
 * out in both, so a change to one must be made in the other or the reported box will no longer
 * match the drawing. Between calls a label keeps its last fitted size and the pixel scale of its
 * last build.
 */
#include "engine/ui/Text.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UiMeshBuilder.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The fonts are found through the owning object's engine, so the label must belong to a game
// object before it is measured or drawn.
FontLibrary& Fonts(const Text& t)
{
    return UiSystem::Of(t.gameObject().engine()).fonts();
}

// Breaks the text into lines: at '\n', and between words when maxWidth > 0 and a line would pass it.
std::vector<std::u32string> BreakLines(const FontLibrary& fonts, const Text& t, const std::u32string& all,
                                       float maxWidth, float size)
{
    std::vector<std::u32string> lines;
    std::u32string current;
    size_t start = 0;
    // The comparison includes the end of the text, so a final '\n' adds an empty line ("a\n" gives
    // "a" and "") and empty text gives one empty line. The result therefore has at least one line,
    // which BlockHeight relies on.
    while (start <= all.size()) {
        size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos)
            end = all.size();
        std::u32string paragraph = all.substr(start, end - start);
        if (maxWidth <= 0 || fonts.MeasureLine(t.fontStyle, paragraph, size) <= maxWidth) {
            lines.push_back(paragraph);
        } else {
            current.clear();
            size_t i = 0;
            while (i < paragraph.size()) {
                size_t wordEnd = paragraph.find(U' ', i);
                if (wordEnd == std::u32string::npos)
                    wordEnd = paragraph.size();
                std::u32string word = paragraph.substr(i, wordEnd - i);
                std::u32string candidate = current.empty() ? word : current + U' ' + word;
                // A word is moved down only if the line already holds something. A single word
                // wider than maxWidth therefore stays whole on its own line and runs past the
                // limit, with no empty line before it.
                if (!current.empty() && fonts.MeasureLine(t.fontStyle, candidate, size) > maxWidth) {
                    lines.push_back(current);
                    current = word;
                } else {
                    current = candidate;
                }
                // Skips the space after the word; it is put back only when the next word joins the
                // same line, so a break swallows it.
                i = wordEnd + 1;
            }
            lines.push_back(current);
        }
        start = end + 1;
    }
    return lines;
}

// The first line takes ascender to descender and each further one adds a spaced line height. With
// ascender 0.9, descender -0.2 and line height 1.2, three lines at size 10 take 11 + 24 = 35. The
// count must be at least 1, as lines - 1 is unsigned.
float BlockHeight(const FontLibrary& fonts, const Text& t, size_t lines, float size)
{
    const float first = (fonts.ascender(t.fontStyle) - fonts.descender(t.fontStyle)) * size;
    return first + static_cast<float>(lines - 1) * fonts.lineHeight(t.fontStyle) * size * t.lineSpacing;
}

// The width of the longest line and the height of the block at a size, wrapped at maxWidth (0: not).
Vector2 BlockSize(const FontLibrary& fonts, const Text& t, const std::u32string& all, float maxWidth, float size)
{
    auto lines = BreakLines(fonts, t, all, maxWidth, size);
    float w = 0.0f;
    for (const auto& line : lines)
        w = std::max(w, fonts.MeasureLine(t.fontStyle, line, size));
    return {w, BlockHeight(fonts, t, lines.size(), size)};
}

} // namespace

Text::Text() { raycastTarget = false; }

// Measured at fontSize itself, leaving out best fit and the UI's text scale.
float Text::preferredWidth() const
{
    const FontLibrary& fonts = Fonts(*this);
    float w = 0.0f;
    for (const auto& line : BreakLines(fonts, *this, FontLibrary::DecodeUtf8(text), 0.0f, fontSize))
        w = std::max(w, fonts.MeasureLine(fontStyle, line, fontSize));
    return w;
}

float Text::preferredHeight() const
{
    const FontLibrary& fonts = Fonts(*this);
    auto lines = BreakLines(fonts, *this, FontLibrary::DecodeUtf8(text), 0.0f, fontSize);
    return BlockHeight(fonts, *this, lines.size(), fontSize);
}

// Starts from the largest allowed size and shrinks towards the least. Build and TextBounds both
// ask for it, so the last answer is remembered.
float Text::FittedFontSize(Vector2 rectSize) const
{
    // A text scale below 1 counts as 1, so it does not shrink labels.
    const float grow = std::max(UiSystem::Of(gameObject().engine()).textScale, 1.0f);
    if (text.empty() || fontSize <= 0 || (!bestFit && grow == 1.0f))
        return fontSize;
    FitMemo& m = fitMemo;
    // A setting that affects the fit must be compared here and stored below, or a stale size is
    // returned. The memo's initial fontSize of -1 cannot match, as sizes of zero or less have
    // already returned.
    if (m.fontSize == fontSize && m.minFontSize == minFontSize && m.lineSpacing == lineSpacing &&
        m.rectSize == rectSize && m.style == fontStyle && m.wrap == enableWordWrapping && m.grow == grow &&
        m.best == bestFit && m.text == text)
        return m.fitted;
    const FontLibrary& fonts = Fonts(*this);
    const std::u32string all = FontLibrary::DecodeUtf8(text);
    // Grown text shrinks back as far as its own size to fit; only best-fit text goes further.
    const float largest = fontSize * grow;
    // A minFontSize above fontSize must not raise the lower limit: with 12 and 10, the limit is
    // 10.
    const float least = bestFit ? std::min(minFontSize, fontSize) : fontSize;
    const float wrapAt = enableWordWrapping ? rectSize.x : 0.0f;
    float size = largest;
    if (fonts.loaded()) {
        // Unwrapped, the block grows in proportion with the size: one step finds the fit. Wrapped, the
        // lines break differently at each size: step down until they fit.
        Vector2 block = BlockSize(fonts, *this, all, wrapAt, size);
        if (!enableWordWrapping) {
            // The smaller of the two ratios makes both sides fit. A 300 by 40 block at size 36 in
            // a 200 by 50 rectangle scales by 2/3, to size 24, unless the lower limit is higher.
            float scale = 1.0f;
            if (block.x > rectSize.x && block.x > 0)
                scale = std::min(scale, rectSize.x / block.x);
            if (block.y > rectSize.y && block.y > 0)
                scale = std::min(scale, rectSize.y / block.y);
            size = std::max(least, largest * scale);
        } else {
            while (size > least && (block.x > rectSize.x || block.y > rectSize.y)) {
                // Each try is 5% smaller (40, 38, 36.1) and the last lands exactly on the lower
                // limit, which ends the loop even if the text still does not fit.
                size = std::max(least, size * 0.95f);
                block = BlockSize(fonts, *this, all, wrapAt, size);
            }
        }
    } else {
        size = fontSize;
    }
    // The values follow the order of FitMemo's members. Several neighbours are floats, so a
    // swapped pair would still compile.
    m = {text, fontSize, minFontSize, lineSpacing, rectSize, fontStyle, enableWordWrapping, grow, bestFit, size};
    return size;
}

Rect Text::TextBounds(const Rect& rect) const
{
    const FontLibrary& fonts = Fonts(*this);
    // When Build would draw nothing, the box is empty and sits at the rectangle's centre.
    if (text.empty() || fontSize <= 0 || !fonts.loaded())
        return {rect.center().x, rect.center().y, 0, 0};
    const float size = FittedFontSize({rect.width, rect.height});
    auto lines = BreakLines(fonts, *this, FontLibrary::DecodeUtf8(text), enableWordWrapping ? rect.width : 0.0f, size);
    const float blockHeight = BlockHeight(fonts, *this, lines.size(), size);
    const int align = static_cast<int>(alignment);
    // Relies on TextAlignment listing three columns per row from the top: Right is 5, so column 2,
    // row 1.
    const int column = align % 3, row = align / 3;
    const float top = row == 0 ? rect.yMax() : (row == 1 ? rect.center().y + blockHeight * 0.5f : rect.y + blockHeight);
    float x0 = 0.0f, x1 = 0.0f;
    bool any = false;
    for (const auto& line : lines) {
        const float width = fonts.MeasureLine(fontStyle, line, size);
        const float pen = column == 0 ? rect.x : (column == 1 ? rect.center().x - width * 0.5f : rect.xMax() - width);
        // The first line sets both ends; starting from the zeros would stretch the box to x = 0.
        x0 = any ? std::min(x0, pen) : pen;
        x1 = any ? std::max(x1, pen + width) : pen + width;
        any = true;
    }
    return {x0, top - blockHeight, x1 - x0, blockHeight};
}

void Text::Build(UiMeshBuilder& out, const Rect& rect, float pixelsPerUnit)
{
    if (text.empty() || fontSize <= 0)
        return;
    FontLibrary& fonts = Fonts(*this);
    if (!fonts.loaded())
        return;
    const float size = FittedFontSize({rect.width, rect.height});
    auto lines = BreakLines(fonts, *this, FontLibrary::DecodeUtf8(text), enableWordWrapping ? rect.width : 0.0f, size);
    float asc = fonts.ascender(fontStyle) * size;
    float desc = fonts.descender(fontStyle) * size;
    float lh = fonts.lineHeight(fontStyle) * size * lineSpacing;
    float blockHeight = (asc - desc) + static_cast<float>(lines.size() - 1) * lh;

    int align = static_cast<int>(alignment);
    int column = align % 3; // 0 left, 1 centre, 2 right
    int row = align / 3;    // 0 top, 1 middle, 2 bottom
    // Text too tall for the rectangle runs out at the bottom when top-aligned, at the top when
    // bottom-aligned, and at both ends when in the middle.
    float blockTop = row == 0 ? rect.yMax() : (row == 1 ? rect.center().y + blockHeight * 0.5f : rect.y + blockHeight);

    // World canvases have no pixel scale of their own: rasterise at a size that stays sharp up close.
    int pixelSize = pixelsPerUnit > 0 ? static_cast<int>(std::lround(size * pixelsPerUnit)) : 64;
    // Text at rest (or new) is rasterised at its exact size; text whose scale moves (a pulse, a pop-in,
    // the countdown) at stepped sizes, or every frame of the move would rasterise a new size.
    const bool resting = builtPixelsPerUnit < 0 || pixelsPerUnit == builtPixelsPerUnit;
    // Stored after the comparison, so the first build with an unchanged scale goes back to the
    // exact size.
    builtPixelsPerUnit = pixelsPerUnit;
    if (!resting)
        pixelSize = FontLibrary::SteppedPixelSize(pixelSize);
    pixelSize = std::clamp(pixelSize, 6, 256);
    // Worked out from the limited pixel size, so the quads keep their layout size and only
    // sharpness changes. Size 36 at 10 pixels per unit wants 360 pixels, gets 256, and each pixel
    // covers about 0.14 units.
    float unitsPerPixel = size / static_cast<float>(pixelSize);
    int outlinePixels = 0;
    if (outlineWidth > 0)
        outlinePixels = std::max(1, static_cast<int>(std::lround(outlineWidth / unitsPerPixel)));

    Color fill = drawColor();
    Color outline = outlineColor * tint;
    // Fading the label through its colour's alpha fades the outline with it.
    outline.a *= color.a;

    // Two passes: the outlines under every glyph, then the glyphs.
    for (int pass = outlinePixels > 0 ? 0 : 1; pass < 2; ++pass) {
        int stroke = pass == 0 ? outlinePixels : 0;
        const Color& c = pass == 0 ? outline : fill;
        float baseline = blockTop - asc;
        for (const auto& line : lines) {
            float width = fonts.MeasureLine(fontStyle, line, size);
            float pen = column == 0 ? rect.x : (column == 1 ? rect.center().x - width * 0.5f : rect.xMax() - width);
            for (size_t i = 0; i < line.size(); ++i) {
                char32_t cp = line[i];
                // Spaces need no quad, but the pen still moves past them below.
                if (cp != U' ') {
                    FontLibrary::Glyph g = fonts.GetGlyph(fontStyle, cp, pixelSize, stroke);
                    if (g.valid && g.width > 0) {
                        float x0 = pen + static_cast<float>(g.left) * unitsPerPixel;
                        // The bitmap's top is measured upwards from the baseline, so the quad
                        // hangs down from y1 by the glyph's height.
                        float y1 = baseline + static_cast<float>(g.top) * unitsPerPixel;
                        float x1 = x0 + static_cast<float>(g.width) * unitsPerPixel;
                        float y0 = y1 - static_cast<float>(g.height) * unitsPerPixel;
                        const Vector2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
                        // Atlas rows run from top to bottom while canvas y points up, so the lower
                        // corners take v1.
                        const Vector2 uvs[4] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}};
                        out.AddQuad(corners, uvs, c, 1);
                    }
                }
                // Moves by the layout metrics, not the bitmap's width, so rounding to whole pixels
                // does not build up along the line.
                pen += fonts.Advance(fontStyle, cp) * size;
                if (i + 1 < line.size())
                    pen += fonts.Kerning(fontStyle, cp, line[i + 1]) * size;
            }
            baseline -= lh;
        }
    }
}

} // namespace engine
