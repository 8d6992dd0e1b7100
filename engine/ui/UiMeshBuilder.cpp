/*
 * Appends convex polygons and quads to a draw list as transformed vertices, indices and batches,
 * and supplies the inverse and rotation of the 2D maps involved. Both Add methods write their
 * vertices, then call Begin, then push exactly the number of indices they announced, so the
 * batches cover the index array without gaps.
 */
#include "engine/ui/UiMeshBuilder.h"

#include <cmath>

namespace engine {

bool Affine2::Invert(Affine2& out) const
{
    float det = determinant();
    if (std::fabs(det) < 1e-12f)
        return false;
    float inv = 1.0f / det;
    // out must not be this same map, because a, b, c and d are still read after out is partly
    // written.
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    // The old offset goes through the inverted linear part and is negated: scale 2 with tx 10
    // gives a = 0.5 and tx = -5.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

Affine2 Affine2::Rotate(float radians)
{
    float cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

void UiMeshBuilder::Begin(int texture, std::uint32_t indexCount)
{
    if (list.batches.empty() || list.batches.back().texture != texture) {
        UiDrawBatch batch;
        batch.texture = texture;
        // Correct only while the new indices are not yet pushed.
        batch.firstIndex = static_cast<std::uint32_t>(list.indices.size());
        batch.indexCount = 0;
        list.batches.push_back(batch);
    }
    list.batches.back().indexCount += indexCount;
}

void UiMeshBuilder::AddConvex(const std::vector<Vector2>& points, const Color& color)
{
    if (points.size() < 3 || color.a <= 0.0f)
        return;
    auto base = static_cast<std::uint32_t>(list.vertices.size());
    for (const Vector2& p : points)
        list.vertices.push_back({transform.Apply(p), {0.5f, 0.5f}, color});
    auto triangles = static_cast<std::uint32_t>(points.size() - 2);
    Begin(0, triangles * 3);
    for (std::uint32_t i = 0; i < triangles; ++i) {
        list.indices.push_back(base);
        list.indices.push_back(base + i + 1);
        list.indices.push_back(base + i + 2);
    }
}

void UiMeshBuilder::AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color, int texture)
{
    if (color.a <= 0.0f)
        return;
    auto base = static_cast<std::uint32_t>(list.vertices.size());
    for (int i = 0; i < 4; ++i)
        list.vertices.push_back({transform.Apply(corners[i]), uvs[i], color});
    Begin(texture, 6);
    const std::uint32_t order[6] = {0, 1, 2, 0, 2, 3};
    for (std::uint32_t o : order)
        list.indices.push_back(base + o);
}

} // namespace engine
