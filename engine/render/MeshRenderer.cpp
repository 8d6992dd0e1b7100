/*
 * Keeps a world matrix and box for the object's mesh, recomputed by Refresh only when the
 * transform or the mesh has changed, so code that reads the cached fields must call Refresh first.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

#include <cmath>

namespace engine {

MeshFilter* MeshRenderer::meshFilter() const
{
    // While the handle is empty each call searches again, so a filter added later is found.
    if (!filter)
        filter = gameObject().GetComponent<MeshFilter>();
    return filter.get();
}

void MeshRenderer::Refresh() const
{
    MeshFilter* f = meshFilter();
    const Mesh* mesh = f ? f->mesh.get() : nullptr;
    std::uint64_t tv = transform().hierarchyVersion();
    std::uint64_t mv = mesh ? mesh->version() : 0;
    // The pointer is compared too, since two different meshes can carry the same version number.
    if (tv == cachedTransformVersion && mv == cachedMeshVersion && mesh == cachedMesh)
        return;
    cachedTransformVersion = tv;
    cachedMeshVersion = mv;
    cachedMesh = mesh;
    cachedMatrix = transform().localToWorldMatrix();
    if (!mesh) {
        cachedBounds = Bounds{cachedMatrix.MultiplyPoint3x4({}), {}};
        return;
    }
    // Box of the transformed box: the centre moves, the extents take the absolute matrix.
    const Bounds& b = mesh->bounds();
    const Matrix4x4& m = cachedMatrix;
    Vector3 c = m.MultiplyPoint3x4(b.center);
    // A quarter turn about z takes extents (1, 2, 3) to (2, 1, 3); absolute values stop negative
    // entries from shrinking the box.
    Vector3 e;
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(m(row, 0)) * b.extents.x + std::fabs(m(row, 1)) * b.extents.y +
                 std::fabs(m(row, 2)) * b.extents.z;
    cachedBounds = Bounds{c, e};
}

Bounds MeshRenderer::bounds() const
{
    Refresh();
    return cachedBounds;
}

void MeshRenderer::OnEnable() { gameObject().engine().GetOrAddSystem<Renderer>().Add(*this); }
void MeshRenderer::OnDisable() { gameObject().engine().GetOrAddSystem<Renderer>().Remove(*this); }

} // namespace engine
