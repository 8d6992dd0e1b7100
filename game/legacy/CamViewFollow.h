#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine

// A camera on its own rigid body that chases a target, easing off inside a slow-down zone.
class CamViewFollow final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Target;
    float cameraSpeed = 1.0f;
    float slowDist = 1.0f;
    engine::Ref<engine::Rigidbody> cameraBody;
    engine::Vector3 offset{};
    engine::Vector3 desiredPosition{};
    engine::Vector3 desiredVelocity{};

    void Start() override;
    void LateUpdate() override;
};
