#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

// A billboard: its forward axis points at the main camera every frame.
class FaceCamera final : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> cam;

    void Awake() override;
    void Update() override;
};
