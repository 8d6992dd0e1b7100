#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace content {

// The green planet's track as it stands in a scene.
struct BuiltTrack {
    engine::Ref<engine::GameObject> root;
    // Start part, four terrain pieces, end part, in the order they were chained.
    std::vector<engine::Ref<engine::GameObject>> pieces;
    // Entry i ends stage i: the gates of stages 0-8, then the finish line.
    std::vector<engine::Ref<engine::GameObject>> checkPoints;
    // Entry i is where the riders start stage i.
    std::vector<engine::Vector3> checkPointPositions;
};

// Chains the pieces from the origin, each at the exit anchor of the one before, and puts up the nine
// gates, each numbered with the stage that follows it.
BuiltTrack BuildGreenTrack(engine::Transform* parent = nullptr);

} // namespace content
