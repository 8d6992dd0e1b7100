#pragma once
#include "engine/core/Bounds.h"
#include "engine/math/Matrix4x4.h"

#include <cstdint>
#include <vector>

namespace engine {

// A long mesh (a stretch of terrain, the hills beside it) cut into slices along its longest axis, so
// the slices out of view are not drawn. The triangles are reordered so each slice is one run of the
// index list, and the vertices by first use so each slice touches a narrow range of them.
class MeshCells final {
public:
    struct Cell {
        std::uint32_t firstIndex = 0, indexCount = 0;
        std::uint32_t minVertex = 0, maxVertex = 0;
        Bounds bounds; // in the mesh's space
    };

    // Meshes with fewer triangles stay whole.
    static constexpr std::uint32_t kMinTriangles = 1024;
    static constexpr std::uint32_t kTrianglesPerCell = 128;

    // indices: a triangle list into vertices (every index in range); rewritten to the new order.
    // vertexOrder receives, for each new vertex slot, the old vertex it holds. A mesh that stays
    // whole gets one cell and its order unchanged.
    static std::vector<Cell> Build(const std::vector<Vector3>& vertices, std::vector<std::uint32_t>& indices,
                                   std::vector<std::uint32_t>& vertexOrder);

    // A cell's box in world space under a model matrix.
    static Bounds WorldBounds(const Bounds& local, const Matrix4x4& model);
};

} // namespace engine
