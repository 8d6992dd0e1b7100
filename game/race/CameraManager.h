#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

// Directs the race camera's views.
class CameraManager final : public engine::Behaviour {
public:
    static engine::Ref<CameraManager> instance;

    void Awake() override;
    void EnableFollowCam();
    void EnableStandByCam();
    // Follows the knocked-off body and slows time.
    void EnableDeathCam(engine::Transform& target);
    void EnableYardStickCam(engine::Transform& target);
    void EnableRunCam();
    void EnableFlyCam();
};
