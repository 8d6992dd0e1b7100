#pragma once
#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"

#include <cstdint>

namespace engine {

class MeshFilter;

// Draws the object's MeshFilter mesh with a material, when enabled on an active object.
class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr m) : material(std::move(m)) {}

    // Null draws plain white.
    MaterialPtr material;
    // Marks the objects that should cast a shadow (the riders). No shadow pass draws them yet.
    bool castShadows = false;
    // Farther than this from the camera (to the nearest point of its box) it is not drawn; 0 draws it
    // as far as the camera sees. For small things that are gone to a pixel long before the far plane.
    float cullDistance = 0.0f;

    // World-space box around the mesh; empty (zero extents at the object) without a mesh.
    Bounds bounds() const;
    MeshFilter* meshFilter() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;
    // The renderer caches the world matrix and box while nothing moves.
    mutable Ref<MeshFilter> filter;
    mutable std::uint64_t cachedTransformVersion = ~0ull;
    mutable std::uint64_t cachedMeshVersion = ~0ull;
    mutable const void* cachedMesh = nullptr;
    mutable Matrix4x4 cachedMatrix;
    mutable Bounds cachedBounds;
    void Refresh() const;
};

} // namespace engine
