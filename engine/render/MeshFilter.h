#pragma once
#include "engine/core/Component.h"
#include "engine/core/Mesh.h"

namespace engine {

// Holds the mesh that the object's MeshRenderer draws.
class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr m) : mesh(std::move(m)) {}

    MeshPtr mesh;
};

} // namespace engine
