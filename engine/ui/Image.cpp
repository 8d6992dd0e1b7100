/*
 * Turns an image's rectangle into a convex outline and sends that outline, or parts cut from it,
 * to the mesh builder as filled polygons. Build gets the points from Outline, then draws them
 * whole, trims them with one straight cut through Clip, or passes them to RadialFill, which cuts
 * wedges with the same Clip. The cuts depend on the outline being convex, and the wedges also on
 * angles growing counter-clockwise with y up. HitTest works from the shape's formula instead of
 * the outline, so its edge does not depend on the pixel scale.
 */
#include "engine/ui/Image.h"

#include "engine/ui/UiMeshBuilder.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Segments for an arc of that many window pixels: fine enough to look round, few enough to stay cheap.
int ArcSegments(float arcPixels, int least, int most)
{
    // One segment per 4 pixels of arc, rounded up: 100 pixels give 25 segments, before the limits
    // apply.
    return std::clamp(static_cast<int>(std::ceil(arcPixels / 4.0f)), least, most);
}

// The points run counter-clockwise without repeating the first at the end. pixelsPerUnit changes
// only how finely arcs are divided; zero or less counts as 1.
std::vector<Vector2> Outline(const Image& image, const Rect& r, float pixelsPerUnit)
{
    std::vector<Vector2> pts;
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
    switch (image.shape) {
    case ImageShape::Rectangle:
        pts = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
        break;
    case ImageShape::RoundedRectangle: {
        // A radius above half the shorter side would make the corner arcs overlap: a 100 by 40
        // rectangle limits 24 to 20.
        float rad = std::clamp(image.cornerRadius, 0.0f, std::min(r.width, r.height) * 0.5f);
        // Without a radius every arc would collapse into copies of one corner point. A default
        // Image is a plain rectangle, so this recurses only once.
        if (rad <= 0.0f)
            return Outline(Image(), r, pixelsPerUnit);
        int seg = ArcSegments(rad * ppu * kPi * 0.5f, 3, 16);
        // Corner centres counter-clockwise from bottom-right, each with the start angle of its arc.
        const Vector2 centres[4] = {{r.xMax() - rad, r.y + rad}, {r.xMax() - rad, r.yMax() - rad},
                                    {r.x + rad, r.yMax() - rad}, {r.x + rad, r.y + rad}};
        for (int c = 0; c < 4; ++c) {
            float start = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(c);
            // Both ends of each arc are included, because the straight sides are just the joins
            // between one arc's last point and the next arc's first.
            for (int i = 0; i <= seg; ++i) {
                float a = start + kPi * 0.5f * static_cast<float>(i) / static_cast<float>(seg);
                pts.push_back({centres[c].x + std::cos(a) * rad, centres[c].y + std::sin(a) * rad});
            }
        }
        break;
    }
    case ImageShape::Circle: {
        Vector2 c = r.center();
        float rx = r.width * 0.5f, ry = r.height * 0.5f;
        // Pi times the sum of the radii is exact for a circle and an estimate for an ellipse. A
        // radius of 50 at one pixel per unit gives 314 pixels, so 79 segments.
        int seg = ArcSegments(kPi * (rx + ry) * ppu, 16, 96);
        for (int i = 0; i < seg; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(seg);
            pts.push_back({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
        }
        break;
    }
    }
    return pts;
}

// Keeps the part of a convex polygon where dot(n, p) <= d.
std::vector<Vector2> Clip(const std::vector<Vector2>& poly, Vector2 n, float d)
{
    std::vector<Vector2> out;
    size_t count = poly.size();
    for (size_t i = 0; i < count; ++i) {
        Vector2 a = poly[i], b = poly[(i + 1) % count];
        float da = Vector2::Dot(n, a) - d, db = Vector2::Dot(n, b) - d;
        // Points on the line are kept here, and the crossing test below is strict, so a corner
        // lying on the line is not added twice.
        if (da <= 0)
            out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            // The signs differ, so the divisor cannot be zero. With da = -3 and db = 1 the
            // crossing lies at t = 0.75 from a to b.
            float t = da / (da - db);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

void RadialFill(UiMeshBuilder& out, const std::vector<Vector2>& shape, const Image& image, const Rect& r,
                const Color& color)
{
    float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f)
        return;
    if (amount >= 1.0f) {
        out.AddConvex(shape, color);
        return;
    }
    // The sweep runs in the rectangle's normalised square, so a fill covers its share of any rectangle.
    Vector2 c = r.center();
    float hx = std::max(r.width * 0.5f, 1e-6f), hy = std::max(r.height * 0.5f, 1e-6f);
    std::vector<Vector2> unit;
    unit.reserve(shape.size());
    for (const Vector2& p : shape)
        unit.push_back({(p.x - c.x) / hx, (p.y - c.y) / hy});
    // Origin 0 bottom, 1 right, 2 top, 3 left; canvas y is up, so counter-clockwise grows the angle.
    float start = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(((image.fillOrigin % 4) + 4) % 4);
    float sweep = 2.0f * kPi * amount;
    // Wedges are built counter-clockwise, so a clockwise fill starts its range one sweep earlier.
    // From the top (90 degrees), a quarter fill covers 0 to 90 degrees.
    float from = image.fillClockwise ? start - sweep : start;
    // Two half-planes can only bound a wedge of up to half a turn, so the sweep is split into
    // pieces of at most a quarter. An amount of 0.6 is 216 degrees: three pieces of 72.
    int pieces = std::max(1, static_cast<int>(std::ceil(sweep / (kPi * 0.5f))));
    for (int i = 0; i < pieces; ++i) {
        float a0 = from + sweep * static_cast<float>(i) / static_cast<float>(pieces);
        float a1 = from + sweep * static_cast<float>(i + 1) / static_cast<float>(pieces);
        // Left of the ray at a0 and right of the ray at a1 (counter-clockwise wedge a0..a1).
        Vector2 n0{std::sin(a0), -std::cos(a0)};
        Vector2 n1{-std::sin(a1), std::cos(a1)};
        auto piece = Clip(Clip(unit, n0, 0.0f), n1, 0.0f);
        for (Vector2& p : piece)
            p = {c.x + p.x * hx, c.y + p.y * hy};
        out.AddConvex(piece, color);
    }
}

} // namespace

void Image::Build(UiMeshBuilder& out, const Rect& rect, float pixelsPerUnit)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    Color c = drawColor();
    auto shapePoints = Outline(*this, rect, pixelsPerUnit);
    if (type == ImageType::Simple) {
        out.AddConvex(shapePoints, c);
        return;
    }
    // Added before the fill so that the fill lies on top of it.
    if (unfilledColor.a > 0.0f)
        out.AddConvex(shapePoints, unfilledColor * tint);
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    switch (fillMethod) {
    case FillMethod::Horizontal: {
        // Clip keeps points on the line, so a zero amount would still pass on the shape's edge
        // points.
        if (amount <= 0)
            return;
        // Clip keeps the side where the product is at most d, so keeping the right part means
        // negating both sides. For x from 0 to 200 and an amount of 0.25, origin 1 keeps x >= 150
        // and any other origin keeps x <= 50.
        if (fillOrigin == 1)
            out.AddConvex(Clip(shapePoints, {-1, 0}, -(rect.xMax() - rect.width * amount)), c);
        else
            out.AddConvex(Clip(shapePoints, {1, 0}, rect.x + rect.width * amount), c);
        break;
    }
    case FillMethod::Vertical: {
        if (amount <= 0)
            return;
        if (fillOrigin == 1)
            out.AddConvex(Clip(shapePoints, {0, -1}, -(rect.yMax() - rect.height * amount)), c);
        else
            out.AddConvex(Clip(shapePoints, {0, 1}, rect.y + rect.height * amount), c);
        break;
    }
    case FillMethod::Radial360:
        RadialFill(out, shapePoints, *this, rect, c);
        break;
    }
}

// The fill plays no part here: the unfilled part of an image takes presses too.
bool Image::HitTest(const Rect& rect, Vector2 p) const
{
    if (!rect.Contains(p))
        return false;
    if (shape == ImageShape::Circle) {
        Vector2 c = rect.center();
        float rx = rect.width * 0.5f, ry = rect.height * 0.5f;
        if (rx <= 0 || ry <= 0)
            return false;
        float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
        return dx * dx + dy * dy <= 1.0f;
    }
    if (shape == ImageShape::RoundedRectangle) {
        float rad = std::clamp(cornerRadius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
        // The nearest point of the rectangle shrunk by the radius. Beside a straight edge one
        // difference is zero; in a corner this measures from the arc's centre. In a 100 by 100
        // rectangle at 0,0 with radius 24, the point (2, 2) is 31 units from (24, 24) and misses.
        float qx = std::clamp(p.x, rect.x + rad, rect.xMax() - rad);
        float qy = std::clamp(p.y, rect.y + rad, rect.yMax() - rad);
        float dx = p.x - qx, dy = p.y - qy;
        return dx * dx + dy * dy <= rad * rad;
    }
    return true;
}

} // namespace engine
