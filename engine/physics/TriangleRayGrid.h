#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The triangles of a fixed mesh binned by their extent across x and z. Nearly every ray in a race is
// short or points down onto the track, so its reach across the ground covers a cell or two; such a ray
// looks at the few triangles there instead of walking the mesh's whole tree.
class TriangleRayGrid {
public:
    // vertices: x, y, z per vertex; indices: three per triangle, each below vertexCount.
    void Build(const float* vertices, std::size_t vertexCount, const int* indices, std::size_t triangleCount);
    bool built() const { return isBuilt; }

    // Cells a query may cover before the caller had better walk the tree.
    static constexpr int kMaxCells = 16;

    // Calls visit(triangle) once for every triangle whose extent meets the box from (x0, z0) to (x1, z1),
    // each at most once, in no particular order. False, having visited nothing, when the box covers more
    // than kMaxCells cells.
    template <class Visit>
    bool ForEachNear(float x0, float z0, float x1, float z1, Visit&& visit)
    {
        int ix0, iz0, ix1, iz1;
        if (!CellRange(x0, z0, x1, z1, ix0, iz0, ix1, iz1))
            return true; // beside the mesh altogether
        const int cells = (ix1 - ix0 + 1) * (iz1 - iz0 + 1);
        if (cells > kMaxCells)
            return false;
        auto meets = [&](std::uint32_t t) {
            const Extent& e = extents[t];
            return e.x0 <= x1 && e.x1 >= x0 && e.z0 <= z1 && e.z1 >= z0;
        };
        if (cells == 1) {
            const std::size_t c = static_cast<std::size_t>(iz0) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(ix0);
            for (std::uint32_t i = start[c]; i < start[c + 1]; ++i)
                if (meets(entries[i]))
                    visit(static_cast<int>(entries[i]));
            return true;
        }
        if (++query == 0) { // the counter wrapped: old marks could pass for new ones
            std::fill(mark.begin(), mark.end(), 0u);
            query = 1;
        }
        for (int iz = iz0; iz <= iz1; ++iz)
            for (int ix = ix0; ix <= ix1; ++ix) {
                const std::size_t c = static_cast<std::size_t>(iz) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(ix);
                for (std::uint32_t i = start[c]; i < start[c + 1]; ++i) {
                    const std::uint32_t t = entries[i];
                    if (mark[t] == query)
                        continue;
                    mark[t] = query;
                    if (meets(t))
                        visit(static_cast<int>(t));
                }
            }
        return true;
    }

    int columns() const { return nx; }
    int rows() const { return nz; }
    std::size_t entryCount() const { return entries.size(); }

private:
    bool CellRange(float x0, float z0, float x1, float z1, int& ix0, int& iz0, int& ix1, int& iz1) const;

    struct Extent {
        float x0, z0, x1, z1;
    };
    bool isBuilt = false;
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    float inverseCell = 1;
    int nx = 1, nz = 1;
    std::vector<std::uint32_t> start;   // per cell, into entries; one more than the cells
    std::vector<std::uint32_t> entries; // triangle numbers, cell by cell
    std::vector<Extent> extents;        // per triangle, widened a little (see Build)
    std::vector<std::uint32_t> mark;    // per triangle: the last query that visited it
    std::uint32_t query = 0;
};

} // namespace engine
