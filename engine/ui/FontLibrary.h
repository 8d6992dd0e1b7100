#pragma once
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// The UI's fonts (DejaVu Sans and Sans Bold through FreeType) and the glyph atlas they draw from.
// Layout uses unhinted metrics that scale linearly with the font size, so widths do not depend on the
// window; glyphs are rasterised at the pixel size they are drawn at (text whose scale is moving, at the
// next stepped size) and kept in the atlas.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool loaded() const;

    // Layout metrics for a 1-unit em.
    float Advance(FontStyle style, char32_t codepoint) const;
    float Kerning(FontStyle style, char32_t left, char32_t right) const;
    float ascender(FontStyle style) const;
    float descender(FontStyle style) const; // negative
    float lineHeight(FontStyle style) const;
    // Width of one line of text at the size (no line breaks).
    float MeasureLine(FontStyle style, const std::u32string& line, float fontSize) const;

    struct Glyph {
        int width = 0, height = 0;   // pixels
        int left = 0, top = 0;       // bitmap offset from the pen (top is up)
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        bool valid = false;
    };
    // The glyph rasterised at a pixel size, outlined by outlinePixels when above 0 (the stroke alone).
    const Glyph& GetGlyph(FontStyle style, char32_t codepoint, int pixelSize, int outlinePixels);

    // The pixel size to rasterise text at while its size keeps changing: the next of a few steps at or
    // above the size, so text that grows or shrinks reuses a handful of sizes drawn a little smaller
    // instead of filling the atlas with a new size every frame. Small sizes stay exact.
    static int SteppedPixelSize(int pixelSize);

    const UiTexture& atlas() const { return texture; }
    // Glyphs (at every size and outline) held in the atlas.
    size_t glyphCount() const { return glyphs.size(); }
    // Times the atlas ran full and started over (each one rasterises and uploads every glyph again).
    int atlasClears() const { return clears; }

    static std::u32string DecodeUtf8(const std::string& text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    UiTexture texture;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    bool Place(int w, int h, int& x, int& y);
    void Clear();
    friend class UiSystem;
    bool overflowed = false;
    int clears = 0;
};

} // namespace engine
