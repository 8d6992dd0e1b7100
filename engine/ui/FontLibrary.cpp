/*
 * Loads two font faces through FreeType, answers layout queries in ems and rasterises glyphs on
 * demand into one alpha atlas. GetGlyph looks a glyph up by style, code point, pixel size and
 * outline; on a miss it renders the bitmap, finds room with Place, copies the pixels in and raises
 * the version of the atlas and the rows touched. When no room is left, the atlas is cleared and
 * filling starts again, so glyph references and texture coordinates handed out earlier stop being
 * valid.
 */
#include "engine/ui/FontLibrary.h"

#include "engine/core/Debug.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {

namespace {

constexpr int kAtlasSize = 2048;
// Empty pixels on each side of a glyph, so linear filtering at its edge does not pick up a
// neighbour.
constexpr int kPadding = 1;
// Below this changing text rasterises at its exact size; above it, at steps a quarter octave apart
// (at most 19 % larger than drawn: still crisp when drawn smaller through the atlas's linear filter).
constexpr int kSteppedFrom = 16;
constexpr int kStepsPerOctave = 4;

// Tried in this order for each face; the first file that opens is used.
const char* const kFontDirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                                 "/usr/share/fonts/TTF/"};

} // namespace

// Keeps the FreeType types out of the header. In each pair, index 0 is regular and index 1 is
// bold.
struct FontLibrary::Impl {
    FT_Library library = nullptr;
    FT_Face faces[2] = {nullptr, nullptr};
    FT_Stroker stroker = nullptr;
    // Unscaled metrics, in ems.
    mutable std::unordered_map<char32_t, float> advances[2];
    // These values stand for a face that did not load, so layout still gets usable metrics without
    // a font.
    float ascender[2] = {0.93f, 0.93f};
    float descender[2] = {-0.24f, -0.24f};
    float height[2] = {1.16f, 1.16f};

    // Falls back to the regular face when bold is missing; null when that is missing too, so
    // callers must check.
    FT_Face Face(FontStyle s) const
    {
        FT_Face f = faces[s == FontStyle::Bold ? 1 : 0];
        return f ? f : faces[0];
    }
    static int Index(FontStyle s) { return s == FontStyle::Bold ? 1 : 0; }
};

FontLibrary::FontLibrary() : impl(std::make_unique<Impl>())
{
    texture.width = kAtlasSize;
    texture.height = kAtlasSize;
    texture.alpha.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    texture.version = 1;
    texture.rowVersion.assign(static_cast<size_t>(kAtlasSize), 1);
    // Without the library both faces and the stroker stay null, which the other methods check
    // before using them.
    if (FT_Init_FreeType(&impl->library) != 0) {
        impl->library = nullptr;
        Debug::LogWarning("FreeType did not start: text is not drawn");
        return;
    }
    const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int i = 0; i < 2; ++i) {
        for (const char* dir : kFontDirs) {
            std::string path = std::string(dir) + files[i];
            if (FT_New_Face(impl->library, path.c_str(), 0, &impl->faces[i]) == 0)
                break;
            impl->faces[i] = nullptr;
        }
        if (FT_Face f = impl->faces[i]) {
            // Font files give metrics in design units; dividing by the units per em makes them
            // scale with any font size.
            float em = static_cast<float>(f->units_per_EM);
            impl->ascender[i] = static_cast<float>(f->ascender) / em;
            impl->descender[i] = static_cast<float>(f->descender) / em;
            impl->height[i] = static_cast<float>(f->height) / em;
        }
    }
    if (!impl->faces[0])
        Debug::LogWarning("DejaVu Sans not found: text is not drawn");
    FT_Stroker_New(impl->library, &impl->stroker);
}

FontLibrary::~FontLibrary()
{
    // The order matters: FT_Done_FreeType also destroys what was created from the library, so the
    // stroker and faces must go first.
    if (impl->stroker)
        FT_Stroker_Done(impl->stroker);
    for (FT_Face f : impl->faces)
        if (f)
            FT_Done_Face(f);
    if (impl->library)
        FT_Done_FreeType(impl->library);
}

bool FontLibrary::loaded() const { return impl->faces[0] != nullptr; }

float FontLibrary::Advance(FontStyle style, char32_t cp) const
{
    int idx = Impl::Index(style);
    auto& cache = impl->advances[idx];
    // Results are cached per style, including the 0.55 em used when no font is loaded or the
    // character fails to load.
    if (auto it = cache.find(cp); it != cache.end())
        return it->second;
    float adv = 0.55f;
    // With FT_LOAD_NO_SCALE the advance is in design units: 1024 in a 2048-unit em is 0.5.
    if (FT_Face f = impl->Face(style)) {
        if (FT_Load_Char(f, cp, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
            adv = static_cast<float>(f->glyph->advance.x) / static_cast<float>(f->units_per_EM);
    }
    cache.emplace(cp, adv);
    return adv;
}

float FontLibrary::Kerning(FontStyle style, char32_t left, char32_t right) const
{
    // Pairs count as unkerned when there is no face, no kerning table or a failed lookup.
    FT_Face f = impl->Face(style);
    if (!f || !FT_HAS_KERNING(f))
        return 0.0f;
    FT_Vector k{};
    if (FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right), FT_KERNING_UNSCALED, &k) != 0)
        return 0.0f;
    return static_cast<float>(k.x) / static_cast<float>(f->units_per_EM);
}

float FontLibrary::ascender(FontStyle style) const { return impl->ascender[Impl::Index(style)]; }
float FontLibrary::descender(FontStyle style) const { return impl->descender[Impl::Index(style)]; }
float FontLibrary::lineHeight(FontStyle style) const { return impl->height[Impl::Index(style)]; }

float FontLibrary::MeasureLine(FontStyle style, const std::u32string& line, float fontSize) const
{
    float w = 0.0f;
    for (size_t i = 0; i < line.size(); ++i) {
        w += Advance(style, line[i]);
        // Kerning applies between two neighbours, so the last character adds none. Text::Build
        // moves its pen by the same sums, which keeps alignment exact.
        if (i + 1 < line.size())
            w += Kerning(style, line[i], line[i + 1]);
    }
    return w * fontSize;
}

// Packs glyphs left to right on shelves stacked downwards, and returns the top-left pixel inside
// the padding. A 10×12 glyph takes a 12×14 cell; with shelfX at 2040 it would end at 2052, past
// 2048, so it opens a new shelf. False means the glyph does not fit in the space left.
bool FontLibrary::Place(int w, int h, int& x, int& y)
{
    if (w + 2 * kPadding > texture.width)
        return false;
    if (shelfX + w + 2 * kPadding > texture.width) {
        shelfY += shelfHeight;
        shelfX = 0;
        shelfHeight = 0;
    }
    if (shelfY + h + 2 * kPadding > texture.height)
        return false;
    x = shelfX + kPadding;
    y = shelfY + kPadding;
    shelfX += w + 2 * kPadding;
    // The tallest cell sets the shelf's height, and so where the next shelf starts.
    shelfHeight = std::max(shelfHeight, h + 2 * kPadding);
    return true;
}

// Empties both the pixels and the lookup table, since the old entries would point at wiped areas.
// Every row takes the new version because all of them changed.
void FontLibrary::Clear()
{
    ++clears;
    glyphs.clear();
    std::fill(texture.alpha.begin(), texture.alpha.end(), std::uint8_t{0});
    shelfX = shelfY = shelfHeight = 0;
    ++texture.version;
    std::fill(texture.rowVersion.begin(), texture.rowVersion.end(), texture.version);
}

int FontLibrary::SteppedPixelSize(int pixelSize)
{
    if (pixelSize <= kSteppedFrom)
        return pixelSize;
    // Counts quarter octaves above 16 and rounds up. For 50 pixels: log2(50 / 16) × 4 is about
    // 6.58, so step 7, and 16 × 2^1.75 rounds to 54.
    const double octaves = std::log2(static_cast<double>(pixelSize) / kSteppedFrom);
    // A hair of slack so a size sitting on a step is not pushed to the next by rounding.
    const double step = std::ceil(octaves * kStepsPerOctave - 1e-6);
    const int stepped = static_cast<int>(std::lround(kSteppedFrom * std::exp2(step / kStepsPerOctave)));
    // Rounding to whole pixels may go down, so this keeps the result from falling below the
    // requested size.
    return std::max(stepped, pixelSize);
}

// The returned reference lasts until the atlas is cleared, which a later call may do; copy the
// glyph to keep it across calls. Failures are stored with valid false, so they are not tried again
// on each request.
const FontLibrary::Glyph& FontLibrary::GetGlyph(FontStyle style, char32_t cp, int pixelSize, int outlinePixels)
{
    static const Glyph none;
    // The clamps also keep the key's fields apart: the size has bits 32 to 51 and the outline bits
    // 52 to 62, with the style in bit 63 and the code point below. Widening a range must respect
    // those limits.
    pixelSize = std::clamp(pixelSize, 4, 512);
    outlinePixels = std::clamp(outlinePixels, 0, 63);
    std::uint64_t key = (static_cast<std::uint64_t>(Impl::Index(style)) << 63) |
                        (static_cast<std::uint64_t>(outlinePixels) << 52) |
                        (static_cast<std::uint64_t>(pixelSize) << 32) | static_cast<std::uint64_t>(cp);
    if (auto it = glyphs.find(key); it != glyphs.end())
        return it->second;
    Glyph g;
    FT_Face f = impl->Face(style);
    if (!f) {
        return glyphs.emplace(key, g).first->second;
    }
    // The pixel size is state on the face, shared by all requests, so it is set before each load.
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize));
    if (FT_Load_Char(f, cp, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0)
        return glyphs.emplace(key, g).first->second;

    // Takes a copy out of the face's glyph slot. This function owns it from here, and each later
    // exit must release it.
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(f->glyph, &glyph) != 0)
        return glyphs.emplace(key, g).first->second;
    if (outlinePixels > 0 && impl->stroker && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The radius is in 26.6 fixed point, so 2 pixels become 128. The next call takes the
        // outside border and, by its last argument, frees the glyph it replaces.
        FT_Stroker_Set(impl->stroker, outlinePixels * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph_StrokeBorder(&glyph, impl->stroker, 0, 1);
    }
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        // The conversion replaces the glyph only on success, so after a failure the unconverted
        // one is released here.
        FT_Done_Glyph(glyph);
        return glyphs.emplace(key, g).first->second;
    }
    auto* bmp = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& b = bmp->bitmap;
    g.width = static_cast<int>(b.width);
    g.height = static_cast<int>(b.rows);
    g.left = bmp->left;
    g.top = bmp->top;
    int x = 0, y = 0;
    // A blank glyph takes no atlas space but is still stored as valid, with zero width.
    if (g.width > 0 && g.height > 0) {
        if (!Place(g.width, g.height, x, y)) {
            // Full: start over; the UI builds its lists again against the fresh atlas.
            overflowed = true;
            Clear();
            // Failing on an empty atlas means the glyph is too big for it. The shared empty glyph
            // is returned and nothing is stored.
            if (!Place(g.width, g.height, x, y)) {
                FT_Done_Glyph(glyph);
                return none;
            }
        }
        for (int row = 0; row < g.height; ++row) {
            // Copied row by row because the bitmap's pitch can differ from its width, and the
            // atlas has its own row length.
            const unsigned char* src = b.buffer + row * b.pitch;
            std::uint8_t* dst = texture.alpha.data() + static_cast<size_t>(y + row) * texture.width + x;
            std::memcpy(dst, src, static_cast<size_t>(g.width));
        }
        auto tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
        g.u0 = static_cast<float>(x) / tw;
        g.v0 = static_cast<float>(y) / th;
        g.u1 = static_cast<float>(x + g.width) / tw;
        g.v1 = static_cast<float>(y + g.height) / th;
        ++texture.version;
        // Marks just the rows written: a glyph 12 pixels high at y = 1 stamps rows 1 to 12.
        for (int row = 0; row < g.height; ++row)
            texture.rowVersion[static_cast<size_t>(y + row)] = texture.version;
    }
    g.valid = true;
    FT_Done_Glyph(glyph);
    return glyphs.emplace(key, g).first->second;
}

// The lead byte gives the sequence length, and each following byte adds six bits: C3 A9 gives (3
// << 6) | 0x29 = U+00E9. A byte that cannot start a sequence, or a sequence cut off by the end of
// the text, yields U+FFFD and advances one byte, so the loop always ends.
std::u32string FontLibrary::DecodeUtf8(const std::string& text)
{
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && i + 1 < text.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((c >> 4) == 0xE && i + 2 < text.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            len = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < text.size()) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
            len = 4;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

} // namespace engine
