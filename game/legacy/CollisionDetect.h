#pragma once
#include "engine/core/Behaviour.h"

// Starts the camera shake on the first touch with an object on layer 6.
class CollisionDetect final : public engine::Behaviour {
public:
    bool hitGround = false;

    void OnTriggerEnter(engine::Collider& other) override;
};
