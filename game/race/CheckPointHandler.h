#pragma once
#include "engine/core/Behaviour.h"

#include <cstdint>

// Sits on a gate's trigger and carries the number of the stage that follows the gate.
class CheckPointHandler final : public engine::Behaviour {
public:
    std::int32_t checkPointIndex = 0;
};
