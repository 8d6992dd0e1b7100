/*
 * Checks how a mesh is cut into cells, runs of triangles with their own bounds and vertex range.
 * Build rewrites the index list in place and fills an order list that maps each new vertex number
 * to the old one, while the vertex array keeps its old order. The tests therefore look up
 * positions through order after the call. A long strip must be sliced without losing or turning a
 * triangle, a small one left whole, and bounds carried correctly into world space.
 */
#include "engine/render/MeshCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace engine;

namespace {

// A strip along z, `rows` quads long, with one vertex no triangle uses at the front.
void Strip(int rows, std::vector<Vector3>& vertices, std::vector<std::uint32_t>& indices)
{
    // Belongs to no triangle, so it shows whether Build drops or miscounts unused vertices.
    vertices = {Vector3(99, 99, 99)};
    indices.clear();
    for (int r = 0; r <= rows; ++r) {
        vertices.emplace_back(0.0f, 0.0f, static_cast<float>(r) * 10.0f);
        vertices.emplace_back(5.0f, 1.0f, static_cast<float>(r) * 10.0f);
    }
    // Rows added back to front, so sorting has work to do.
    for (int r = rows - 1; r >= 0; --r) {
        // Row r starts at vertex 1 + 2r, the 1 skipping the unused vertex: row 0 uses vertices 1
        // to 4, row 1 uses 3 to 6.
        auto a = static_cast<std::uint32_t>(1 + r * 2);
        indices.insert(indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
}

// Lists the triangles in old vertex numbers, translating through order when given. The triangles
// are sorted among themselves but their corners are not, so two lists match only if the winding
// and starting corner are kept as well.
std::vector<std::array<std::uint32_t, 3>> Triangles(const std::vector<std::uint32_t>& indices,
                                                    const std::vector<std::uint32_t>* order)
{
    std::vector<std::array<std::uint32_t, 3>> out;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        auto at = [&](size_t k) { return order ? (*order)[indices[k]] : indices[k]; };
        out.push_back({at(i), at(i + 1), at(i + 2)});
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(MeshCells, LongMeshIsSlicedAlongItsLengthKeepingEveryTriangleAndItsWinding)
{
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    Strip(1000, vertices, indices); // 2000 triangles
    // Taken before Build, which overwrites indices.
    const auto before = Triangles(indices, nullptr);
    std::vector<std::uint32_t> order;
    auto cells = MeshCells::Build(vertices, indices, order);

    ASSERT_GT(cells.size(), 4u);
    // The order is a permutation of the old vertices, the unused one included.
    std::vector<std::uint32_t> sortedOrder = order;
    std::sort(sortedOrder.begin(), sortedOrder.end());
    for (std::uint32_t i = 0; i < sortedOrder.size(); ++i)
        ASSERT_EQ(sortedOrder[i], i);
    EXPECT_EQ(Triangles(indices, &order), before); // same triangles, same corner order

    std::uint32_t expectFirst = 0;
    for (size_t c = 0; c < cells.size(); ++c) {
        const auto& cell = cells[c];
        // Each cell starts where the last one ended, so the cells cover the index list without
        // gaps or overlaps; the final sum must equal its length.
        EXPECT_EQ(cell.firstIndex, expectFirst);
        expectFirst += cell.indexCount;
        for (std::uint32_t i = cell.firstIndex; i < cell.firstIndex + cell.indexCount; ++i) {
            // The range is inclusive and in new vertex numbers, the same numbering as the
            // rewritten indices.
            ASSERT_GE(indices[i], cell.minVertex);
            ASSERT_LE(indices[i], cell.maxVertex);
            const Vector3& p = vertices[order[indices[i]]];
            // A thousandth of slack on each side, so that a corner lying exactly on the bounds is
            // not rejected by rounding.
            Bounds grown{cell.bounds.center, cell.bounds.extents + Vector3(1e-3f, 1e-3f, 1e-3f)};
            ASSERT_TRUE(grown.Contains(p)) << "cell " << c;
        }
        if (c > 0) {
            // The strip was given back to front, so ascending centres show that Build sorted the
            // triangles along the length.
            EXPECT_LT(cells[c - 1].bounds.center.z, cell.bounds.center.z);
        }
        // Slices are short: the whole strip is 10000 long.
        EXPECT_LT(cell.bounds.size().z, 2000.0f);
    }
    EXPECT_EQ(expectFirst, indices.size());
}

// Twenty triangles are too few to slice, so indices and vertex numbers must come back as they
// were, in a single cell covering them all.
TEST(MeshCells, SmallMeshStaysWholeAndUntouched)
{
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    Strip(10, vertices, indices);
    const auto copy = indices;
    std::vector<std::uint32_t> order;
    auto cells = MeshCells::Build(vertices, indices, order);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(indices, copy);
    for (std::uint32_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_EQ(cells[0].indexCount, copy.size());
    EXPECT_NEAR(cells[0].bounds.size().z, 100.0f, 1e-3f);

    // An empty index list still yields one cell with a count of zero, not an empty result.
    std::vector<std::uint32_t> none;
    cells = MeshCells::Build(vertices, none, order);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].indexCount, 0u);
}

// A quarter turn about y swaps the x and z extents, so (1, 2, 5) becomes (5, 2, 1).
TEST(MeshCells, WorldBoundsFollowTheModelMatrix)
{
    Bounds local{Vector3(0, 0, 5), Vector3(1, 2, 5)};
    Matrix4x4 m = Matrix4x4::TRS(Vector3(10, 0, 0), Quaternion::Euler(0, 90, 0), Vector3(1, 1, 1));
    Bounds w = MeshCells::WorldBounds(local, m);
    EXPECT_NEAR(w.extents.x, 5.0f, 1e-4f);
    EXPECT_NEAR(w.extents.z, 1.0f, 1e-4f);
    EXPECT_NEAR(w.extents.y, 2.0f, 1e-4f);
    // The local centre is 5 along z, and the turn moves that onto x, 5 away from the translation
    // of 10. Taking the absolute value accepts either side.
    EXPECT_NEAR(std::abs(w.center.x - 10.0f), 5.0f, 1e-4f);
}

} // namespace
