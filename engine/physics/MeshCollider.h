#pragma once
#include "engine/core/Mesh.h"
#include "engine/physics/Collider.h"

#include <cstdint>

namespace engine {

// A collider from a triangle mesh. Not convex: an exact triangle surface, for static scenery (the track).
// Convex: the mesh's convex hull, which moving bodies need. Triangles collide from both sides.
class MeshCollider final : public Collider {
public:
    MeshPtr sharedMesh;
    bool convex = false;

    Bounds bounds() const override;

protected:
    btCollisionShape* CreateShape(PhysicsWorld& world, const Vector3& scale) override;
    bool ShapeChanged() const override;
    float Volume(const Vector3& scale) const override;

private:
    const Mesh* builtMesh = nullptr;
    std::uint64_t builtMeshVersion = 0;
    bool builtConvex = false;
    std::shared_ptr<void> meshData; // the shared triangle tree this collider scales
};

} // namespace engine
