#pragma once
#include "engine/core/Prefab.h"

#include <cstdint>
#include <memory>
#include <vector>

// One planet theme's data: what its tracks are built from and how they look.
class LevelsPallet {
public:
    std::vector<engine::Prefab> obstracles;    // handed to every terrain piece's placer
    std::int32_t obstracleIntensity = 9;       // each placer vertex gets an obstacle with chance 1 in this
};

using LevelsPalletPtr = std::shared_ptr<LevelsPallet>;
