/*
 * Bins a mesh's triangles into a uniform grid over x and z, ignoring height, so that a query reads
 * only the cells its box covers. Build finds a padded extent per triangle and the bounds of them
 * all, settles on a cell size, then counts and fills the cell lists, which lie packed in one
 * array. CellRange turns boxes into cells for Build and for queries alike, so the bounds, cell
 * size and grid dimensions must be set before it is called.
 */
#include "engine/physics/TriangleRayGrid.h"

#include <cmath>
#include <limits>

namespace engine {

// Replaces whatever an earlier call built; the vertex and index arrays are read only during the
// call.
void TriangleRayGrid::Build(const float* vertices, std::size_t vertexCount, const int* indices,
                            std::size_t triangleCount)
{
    isBuilt = true;
    // One cell with an empty list, so queries on an empty mesh still find a valid start[0] and
    // start[1].
    start.assign(2, 0);
    entries.clear();
    extents.clear();
    mark.assign(triangleCount, 0u);
    query = 0;
    nx = nz = 1;
    if (triangleCount == 0 || vertexCount == 0) {
        minX = minZ = maxX = maxZ = 0;
        return;
    }

    // Each triangle's extent, widened by what the exact test lets a hit stray past an edge (a ten-thousandth
    // of the triangle) and a millimetre for rounding far from the origin.
    extents.assign(triangleCount, Extent{});
    minX = minZ = std::numeric_limits<float>::max();
    maxX = maxZ = std::numeric_limits<float>::lowest();
    for (std::size_t t = 0; t < triangleCount; ++t) {
        Extent e{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                 std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
        for (int k = 0; k < 3; ++k) {
            const std::size_t v = static_cast<std::size_t>(indices[t * 3 + static_cast<std::size_t>(k)]);
            const float x = vertices[v * 3], z = vertices[v * 3 + 2];
            e.x0 = std::min(e.x0, x);
            e.x1 = std::max(e.x1, x);
            e.z0 = std::min(e.z0, z);
            e.z1 = std::max(e.z1, z);
        }
        // A triangle 10 units across gets 0.002 + 0.001 = 0.003 on each side.
        const float pad = 2e-4f * std::max(e.x1 - e.x0, e.z1 - e.z0) + 1e-3f;
        e.x0 -= pad;
        e.z0 -= pad;
        e.x1 += pad;
        e.z1 += pad;
        extents[t] = e;
        minX = std::min(minX, e.x0);
        minZ = std::min(minZ, e.z0);
        maxX = std::max(maxX, e.x1);
        maxZ = std::max(maxZ, e.z1);
    }

    // About two triangles' worth of ground per cell; coarser while big triangles would fill too many cells.
    const double width = std::max(1e-3, static_cast<double>(maxX) - minX);
    const double depth = std::max(1e-3, static_cast<double>(maxZ) - minZ);
    // For 1000 triangles over 100 x 50 units this gives sqrt(5000 / 500), about 3.16, hence 32 x
    // 16 cells.
    double cell = std::sqrt(width * depth / std::max<double>(1.0, static_cast<double>(triangleCount) * 0.5));
    // Keeps either side to about 65536 cells, so the casts to int below cannot overflow on a long,
    // thin mesh.
    cell = std::max(cell, std::max(width, depth) / 65536.0);
    for (;;) {
        nx = std::max(1, static_cast<int>(std::ceil(width / cell)));
        nz = std::max(1, static_cast<int>(std::ceil(depth / cell)));
        inverseCell = static_cast<float>(1.0 / cell);
        std::size_t refs = 0;
        for (const Extent& e : extents) {
            int ix0, iz0, ix1, iz1;
            CellRange(e.x0, e.z0, e.x1, e.z1, ix0, iz0, ix1, iz1);
            refs += static_cast<std::size_t>(ix1 - ix0 + 1) * static_cast<std::size_t>(iz1 - iz0 + 1);
        }
        const std::size_t cells = static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz);
        // Growing cells end at a 1 x 1 grid, which is accepted whatever its counts, so the loop
        // terminates.
        if ((refs <= triangleCount * 8 && cells <= triangleCount * 4 + 16) || (nx == 1 && nz == 1))
            break;
        cell *= 1.5;
    }

    const std::size_t cells = static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz);
    start.assign(cells + 1, 0);
    for (const Extent& e : extents) {
        int ix0, iz0, ix1, iz1;
        CellRange(e.x0, e.z0, e.x1, e.z1, ix0, iz0, ix1, iz1);
        for (int iz = iz0; iz <= iz1; ++iz)
            for (int ix = ix0; ix <= ix1; ++ix)
                ++start[static_cast<std::size_t>(iz) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(ix) + 1];
    }
    // Counts were stored one slot late, so the running sum turns them into offsets: counts 2, 0, 3
    // become 0, 2, 2, 5, and cell c owns entries start[c] up to start[c + 1].
    for (std::size_t c = 0; c < cells; ++c)
        start[c + 1] += start[c];
    entries.resize(start[cells]);
    // Write positions advance in a copy, as start must keep the offsets.
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::size_t t = 0; t < triangleCount; ++t) {
        const Extent& e = extents[t];
        int ix0, iz0, ix1, iz1;
        CellRange(e.x0, e.z0, e.x1, e.z1, ix0, iz0, ix1, iz1);
        for (int iz = iz0; iz <= iz1; ++iz)
            for (int ix = ix0; ix <= ix1; ++ix)
                entries[fill[static_cast<std::size_t>(iz) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(ix)]++] =
                    static_cast<std::uint32_t>(t);
    }
}

bool TriangleRayGrid::CellRange(float x0, float z0, float x1, float z1, int& ix0, int& iz0, int& ix1, int& iz1) const
{
    if (!(x1 >= minX && x0 <= maxX && z1 >= minZ && z0 <= maxZ))
        return false; // also turns NaN away
    // Clamps to the grid, so v on the far edge lands in the last cell. The order of values is
    // kept, which means overlapping boxes share at least one cell. The float comparison comes
    // before the cast because converting an out-of-range float to int is undefined.
    auto index = [this](float v, float lo, int n) {
        const float f = (v - lo) * inverseCell;
        if (!(f > 0.0f))
            return 0;
        return f >= static_cast<float>(n) ? n - 1 : std::min(n - 1, static_cast<int>(f));
    };
    ix0 = index(x0, minX, nx);
    ix1 = index(x1, minX, nx);
    iz0 = index(z0, minZ, nz);
    iz1 = index(z1, minZ, nz);
    return true;
}

} // namespace engine
