#pragma once
#include "engine/core/Behaviour.h"

// An obstacle probe below the rider.
class CollisionHandler final : public engine::Behaviour {
public:
    bool didHit = false; // spent: reports no more hits
};
