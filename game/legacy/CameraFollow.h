#pragma once
#include "engine/core/Behaviour.h"

// Keeps its own height and sideways place and follows the main camera's depth.
class CameraFollow final : public engine::Behaviour {
public:
    void LateUpdate() override;
};
