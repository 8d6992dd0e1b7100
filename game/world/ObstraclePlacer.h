#pragma once
#include "engine/core/Component.h"
#include "engine/core/Mesh.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

// Scatters obstacle copies over the vertices of its terrain piece's sparse mesh.
class ObstraclePlacer final : public engine::Component {
public:
    std::vector<engine::Prefab> obstracles;
    std::vector<engine::Vector3> attackPoints_;        // world positions, appended to by every call
    std::vector<engine::Vector3> attackPointsNormals_; // mesh space, replaced by every call
    std::vector<engine::Ref<engine::GameObject>> spawnedPoints;
    engine::MeshPtr mesh;

    // Each point gets an obstacle with chance 1 in obstracleIntensity; none at all for 1 or less.
    void PlaceIt(std::int32_t obstracleIntensity);
};
