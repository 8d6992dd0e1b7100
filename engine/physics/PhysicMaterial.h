#pragma once
#include <memory>
#include <string>

namespace engine {

// How the values of two touching surfaces are combined; when the two ask for different rules the
// one later in this list wins (Average < Minimum < Multiply < Maximum).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

// Surface of a collider: friction and bounce. Shared between colliders.
struct PhysicMaterial {
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

using PhysicMaterialPtr = std::shared_ptr<PhysicMaterial>;

} // namespace engine
