#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Directs the race camera's views.
class CameraManager final : public engine::Behaviour {
public:
    static engine::Ref<CameraManager> instance;

    void Awake() override;
    void EnableRunCam();
    void EnableFlyCam();
};
