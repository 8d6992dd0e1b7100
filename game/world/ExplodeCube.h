#pragma once
#include "engine/core/Behaviour.h"

#include <cstdint>

// A breakable block: shatters into a grid of small physical cubes that vanish after a while.
class ExplodeCube final : public engine::Behaviour {
public:
    std::int32_t cubesPerAxis = 8;
    float smallCubesLife = 2.0f;
    float force = 1500.0f;
    float radius = 5.0f;

    void Main();
};
