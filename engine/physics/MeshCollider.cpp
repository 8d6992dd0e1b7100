/*
 * Turns a mesh into a Bullet shape: a convex hull with the scale baked into its points, or a
 * scaled wrapper around a triangle tree obtained from the world. CreateShape notes what it built
 * from, and ShapeChanged compares that with the present fields. Volume and bounds work from the
 * mesh's box, not its triangles.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <cmath>

namespace engine {

namespace {

Bounds MeshBounds(const Mesh& mesh)
{
    Bounds b = mesh.bounds();
    // A stored box of zero size would give zero volume, so the vertices are measured instead.
    if (b.extents == Vector3{} && !mesh.vertices.empty()) {
        Vector3 mn = mesh.vertices[0], mx = mesh.vertices[0];
        for (const Vector3& v : mesh.vertices) {
            mn = Vector3::Min(mn, v);
            mx = Vector3::Max(mx, v);
        }
        b = Bounds::FromMinMax(mn, mx);
    }
    return b;
}

} // namespace

btCollisionShape* MeshCollider::CreateShape(PhysicsWorld& world, const Vector3& scale)
{
    // Noted before the early returns, so a mesh that yields no shape does not count as changed
    // afterwards.
    builtMesh = sharedMesh.get();
    builtMeshVersion = sharedMesh ? sharedMesh->version() : 0;
    builtConvex = convex;
    meshData.reset();
    if (!sharedMesh || sharedMesh->vertices.empty() || sharedMesh->triangles.size() < 3)
        return nullptr;
    // Bodies need a convex shape; a triangle surface is for what stays put.
    if (convex || placedBody()) {
        auto* hull = new btConvexHullShape();
        for (const Vector3& v : sharedMesh->vertices)
            hull->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
        // The points went in without updating the box, which is computed once here.
        hull->recalcLocalAabb();
        if (hull->getNumPoints() > 64)
            hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        return hull;
    }
    meshData = world.TriangleTree(sharedMesh);
    if (!meshData)
        return nullptr;
    // The wrapper keeps a bare pointer to the tree; meshData must hold it alive.
    auto* tree = static_cast<btBvhTriangleMeshShape*>(meshData.get());
    return new btScaledBvhTriangleMeshShape(tree, btVector3(scale.x, scale.y, scale.z));
}

bool MeshCollider::ShapeChanged() const
{
    return sharedMesh.get() != builtMesh || (sharedMesh && sharedMesh->version() != builtMeshVersion) ||
           convex != builtConvex;
}

float MeshCollider::Volume(const Vector3& scale) const
{
    if (!sharedMesh)
        return 0.0f;
    Vector3 s = Vector3::Scale(MeshBounds(*sharedMesh).size(), scale);
    // Mirrored scales still give a positive volume: size (2, 1, 3) scaled by (-1, 1, 2) gives 12.
    return std::fabs(s.x * s.y * s.z);
}

Bounds MeshCollider::bounds() const
{
    if (!sharedMesh)
        return {transform().position(), {}};
    Bounds local = MeshBounds(*sharedMesh);
    Vector3 mn = local.min(), mx = local.max();
    Bounds out{transform().TransformPoint(mn), {}};
    // The bits of i pick the corner: 5 takes max x, min y, max z.
    for (int i = 0; i < 8; ++i) {
        Vector3 corner((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
        out.Encapsulate(transform().TransformPoint(corner));
    }
    return out;
}

} // namespace engine
