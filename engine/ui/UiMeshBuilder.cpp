/*
 * Turns convex polygons and textured quads into the vertices, indices and batches of a draw list.
 * The points of a shape go through the current transform first; with clipping on they then pass
 * through AddPolygon, which cuts them to the clip rectangle, and otherwise they are stored
 * directly. Triangulate covers a polygon with triangles, while an uncut quad writes its two
 * itself. Both call Begin before adding indices, since a new batch starts at the current end of
 * the index list.
 */
#include "engine/ui/UiMeshBuilder.h"

#include <cmath>

namespace engine {

// The linear part is inverted first and the translation is then taken back through it: a scale of
// 2 with tx 10 gives a = 0.5 and tx = -5. out must be another object, because its fields are
// written while this map's are still being read. On failure out keeps its old values.
bool Affine2::Invert(Affine2& out) const
{
    float det = determinant();
    if (std::fabs(det) < 1e-12f)
        return false;
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

Affine2 Affine2::Rotate(float radians)
{
    float cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

// The count is added in advance, so the caller must append exactly that many indices next. A
// change of texture opens a new batch even if an earlier one had the same texture, which keeps the
// drawing order.
void UiMeshBuilder::Begin(int texture, std::uint32_t indexCount)
{
    if (list.batches.empty() || list.batches.back().texture != texture) {
        UiDrawBatch batch;
        batch.texture = texture;
        batch.firstIndex = static_cast<std::uint32_t>(list.indices.size());
        batch.indexCount = 0;
        list.batches.push_back(batch);
    }
    list.batches.back().indexCount += indexCount;
}

namespace {

// Keeps the part of a convex polygon where dot(n, position) <= d, uvs carried along.
void ClipHalf(std::vector<UiVertex>& poly, std::vector<UiVertex>& out, Vector2 n, float d)
{
    out.clear();
    const size_t count = poly.size();
    for (size_t i = 0; i < count; ++i) {
        const UiVertex& a = poly[i];
        const UiVertex& b = poly[(i + 1) % count];
        const float da = Vector2::Dot(n, a.position) - d, db = Vector2::Dot(n, b.position) - d;
        // A point exactly on the line is kept here and makes no crossing below, so it is not
        // stored twice.
        if (da <= 0)
            out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            // The fraction of the edge at which it meets the line: da = -3 and db = 1 give 0.75.
            const float t = da / (da - db);
            out.push_back({a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t, a.color});
        }
    }
    poly.swap(out);
}

} // namespace

void UiMeshBuilder::AddPolygon(std::vector<UiVertex>& points, int texture)
{
    if (clipping) {
        // Lower limits are written with a negated normal: x >= clip.x becomes -x <= -clip.x.
        ClipHalf(points, scratch, {-1, 0}, -clip.x);
        ClipHalf(points, scratch, {1, 0}, clip.xMax());
        ClipHalf(points, scratch, {0, -1}, -clip.y);
        ClipHalf(points, scratch, {0, 1}, clip.yMax());
    }
    if (points.size() < 3)
        return;
    auto base = static_cast<std::uint32_t>(list.vertices.size());
    list.vertices.insert(list.vertices.end(), points.begin(), points.end());
    Triangulate(base, static_cast<std::uint32_t>(points.size()), texture);
}

// Needs n >= 3, or the unsigned n - 2 would wrap. For n = 4 the cuts fall at 1 and 3: triangle 0,
// 1, 3, then 1, 2, 3 from the middle arc.
void UiMeshBuilder::Triangulate(std::uint32_t base, std::uint32_t n, int texture)
{
    Begin(texture, (n - 2) * 3);
    // The largest triangle first, then the same inside each arc cut off: a rasteriser walks the blocks
    // along every triangle's edges, and a fan from one point would lay all its long slivers across the
    // whole shape. Every triangle keeps the polygon's winding.
    const std::uint32_t third = n / 3, twoThirds = n - (n - third) / 2;
    list.indices.insert(list.indices.end(), {base, base + third, base + twoThirds});
    SplitArc(base, n, 0, third);
    SplitArc(base, n, third, twoThirds);
    SplitArc(base, n, twoThirds, n);
}

// An arc of k edges gives k - 1 triangles, so the three arcs and the first triangle add up to the
// n - 2 that Begin was told.
void UiMeshBuilder::SplitArc(std::uint32_t base, std::uint32_t n, std::uint32_t from, std::uint32_t to)
{
    // Points from..to of the polygon of n points (to == n is its first point again).
    if (to - from < 2)
        return;
    const std::uint32_t middle = from + (to - from) / 2;
    list.indices.insert(list.indices.end(), {base + from, base + middle, base + to % n});
    SplitArc(base, n, from, middle);
    SplitArc(base, n, middle, to);
}

void UiMeshBuilder::AddConvex(const std::vector<Vector2>& points, const Color& color)
{
    if (points.size() < 3 || color.a <= 0.0f)
        return;
    if (clipping) {
        std::vector<UiVertex> poly;
        // Cutting a convex polygon by a line adds at most one point, and there are four cuts.
        poly.reserve(points.size() + 4);
        for (const Vector2& p : points)
            poly.push_back({transform.Apply(p), {0.5f, 0.5f}, color});
        AddPolygon(poly, 0);
        return;
    }
    auto base = static_cast<std::uint32_t>(list.vertices.size());
    for (const Vector2& p : points)
        list.vertices.push_back({transform.Apply(p), {0.5f, 0.5f}, color});
    Triangulate(base, static_cast<std::uint32_t>(points.size()), 0);
}

void UiMeshBuilder::AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color, int texture)
{
    if (color.a <= 0.0f)
        return;
    if (clipping) {
        std::vector<UiVertex> poly;
        poly.reserve(8);
        for (int i = 0; i < 4; ++i)
            poly.push_back({transform.Apply(corners[i]), uvs[i], color});
        AddPolygon(poly, texture);
        return;
    }
    auto base = static_cast<std::uint32_t>(list.vertices.size());
    for (int i = 0; i < 4; ++i)
        list.vertices.push_back({transform.Apply(corners[i]), uvs[i], color});
    Begin(texture, 6);
    const std::uint32_t order[6] = {0, 1, 2, 0, 2, 3};
    for (std::uint32_t o : order)
        list.indices.push_back(base + o);
}

} // namespace engine
