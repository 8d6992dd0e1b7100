/*
 * Sorts a mesh's triangles along its longest axis and cuts the sorted list into runs of nearly
 * equal size, each with its own box and vertex range. Build rewrites the indices but leaves the
 * vertices untouched, so the caller must arrange its vertex data by vertexOrder before using the
 * new indices. WorldBounds then carries a cell's box into world space.
 */
#include "engine/render/MeshCells.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace engine {

std::vector<MeshCells::Cell> MeshCells::Build(const std::vector<Vector3>& vertices, std::vector<std::uint32_t>& indices,
                                              std::vector<std::uint32_t>& vertexOrder)
{
    const auto triangles = static_cast<std::uint32_t>(indices.size() / 3);
    std::vector<Cell> cells;
    // Looks positions up through vertexOrder because the indices may already be renumbered while
    // vertices keeps the old order; the two must match whenever this runs.
    auto boundsOf = [&](std::uint32_t first, std::uint32_t count, Cell& cell) {
        const float big = std::numeric_limits<float>::max();
        Vector3 lo(big, big, big), hi(-big, -big, -big);
        cell.minVertex = std::numeric_limits<std::uint32_t>::max();
        cell.maxVertex = 0;
        for (std::uint32_t i = first; i < first + count; ++i) {
            lo = Vector3::Min(lo, vertices[vertexOrder[indices[i]]]);
            hi = Vector3::Max(hi, vertices[vertexOrder[indices[i]]]);
            cell.minVertex = std::min(cell.minVertex, indices[i]);
            cell.maxVertex = std::max(cell.maxVertex, indices[i]);
        }
        cell.bounds = Bounds::FromMinMax(lo, hi);
    };

    vertexOrder.resize(vertices.size());
    std::iota(vertexOrder.begin(), vertexOrder.end(), 0u);
    if (triangles < kMinTriangles) {
        Cell whole;
        whole.indexCount = static_cast<std::uint32_t>(indices.size());
        // An empty mesh still gets one cell, with no indices and default bounds, as folding over
        // nothing would leave inverted limits.
        if (whole.indexCount > 0)
            boundsOf(0, whole.indexCount, whole);
        cells.push_back(whole);
        return cells;
    }

    // The longest axis of the whole mesh.
    const float big = std::numeric_limits<float>::max();
    Vector3 lo(big, big, big), hi(-big, -big, -big);
    // Walks the indices, not the vertices, so stray unused vertices cannot influence the choice of
    // axis.
    for (std::uint32_t i : indices) {
        lo = Vector3::Min(lo, vertices[i]);
        hi = Vector3::Max(hi, vertices[i]);
    }
    const Vector3 size = hi - lo;
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);

    std::vector<float> key(triangles);
    // The sum of three corners is three times the centroid, which sorts the same without a
    // division.
    for (std::uint32_t t = 0; t < triangles; ++t)
        key[t] = vertices[indices[t * 3]][axis] + vertices[indices[t * 3 + 1]][axis] + vertices[indices[t * 3 + 2]][axis];
    std::vector<std::uint32_t> order(triangles);
    std::iota(order.begin(), order.end(), 0u);
    // Stability keeps triangles with equal keys in their former order, so the result is
    // repeatable.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return key[a] < key[b]; });

    // Triangles in slice order, vertices renumbered by first use.
    const std::uint32_t unset = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> newIndexOf(vertices.size(), unset);
    std::vector<std::uint32_t> sorted;
    sorted.reserve(indices.size());
    std::uint32_t next = 0;
    for (std::uint32_t t : order)
        for (int k = 0; k < 3; ++k) {
            std::uint32_t old = indices[t * 3 + static_cast<std::uint32_t>(k)];
            // If the first sorted triangle uses vertices 7, 2, 9, they become 0, 1, 2 and
            // vertexOrder starts 7, 2, 9.
            if (newIndexOf[old] == unset) {
                newIndexOf[old] = next;
                vertexOrder[next] = old;
                ++next;
            }
            sorted.push_back(newIndexOf[old]);
        }
    // Vertices no triangle uses keep a slot at the end.
    for (std::uint32_t v = 0; v < vertices.size(); ++v)
        if (newIndexOf[v] == unset)
            vertexOrder[next++] = v;
    indices.swap(sorted);

    // Rounds up: 1100 triangles make 9 cells. The proportional limits below give each 122 or 123,
    // and since one cell's end is the next one's start, no triangle is lost or repeated.
    const std::uint32_t cellCount = (triangles + kTrianglesPerCell - 1) / kTrianglesPerCell;
    for (std::uint32_t c = 0; c < cellCount; ++c) {
        Cell cell;
        const std::uint32_t t0 = c * triangles / cellCount, t1 = (c + 1) * triangles / cellCount;
        cell.firstIndex = t0 * 3;
        cell.indexCount = (t1 - t0) * 3;
        boundsOf(cell.firstIndex, cell.indexCount, cell);
        cells.push_back(cell);
    }
    return cells;
}

// Absolute matrix entries give the smallest axis-aligned box around the transformed one: extents
// (3, 1, 2) turned 90 degrees about y become (2, 1, 3).
Bounds MeshCells::WorldBounds(const Bounds& local, const Matrix4x4& m)
{
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e;
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(m(row, 0)) * local.extents.x + std::fabs(m(row, 1)) * local.extents.y +
                 std::fabs(m(row, 2)) * local.extents.z;
    return Bounds{c, e};
}

} // namespace engine
