#pragma once
#include "engine/core/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Triangle mesh data on the CPU: the renderer uploads it, the physics layer builds colliders from it.
class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Color> colors;   // per-vertex colour, multiplied with the material colour
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> triangles; // three indices per triangle, clockwise seen from the front

    // Set on meshes only ever drawn (no collider, nothing reads them later): the renderer frees the arrays
    // once the GPU holds them, keeping the bounds and the triangle count.
    bool renderOnly = false;

    int triangleCount() const { return released ? releasedTriangles : static_cast<int>(triangles.size() / 3); }
    bool dataReleased() const { return released; }
    // Frees the vertex and index arrays; bounds, triangle count and version stay.
    void ReleaseData();
    const Bounds& bounds() const { return box; }
    // Smooth normals from the triangles (faces weighted by area).
    void RecalculateNormals();
    void RecalculateBounds();
    // Call after changing the data so that uploads and colliders built from it refresh.
    void MarkChanged()
    {
        ++changeVersion;
        released = false;
    }
    std::uint64_t version() const { return changeVersion; }
    // Appends another mesh, moved by offset.
    void Append(const Mesh& other, const Vector3& offset = {});

private:
    Bounds box;
    std::uint64_t changeVersion = 1;
    int releasedTriangles = 0;
    bool released = false;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace engine
