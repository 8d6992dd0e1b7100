#pragma once
#include <cstdint>

// The planet a race scene rides on; palettes and saved keys are indexed by it.
enum class LevelType : std::int32_t {
    greenLevel = 0,
    desertLevel = 1,
    lavaLevel = 2,
    highGrassLevel = 3,
    fallguysLevel = 4,
    kryptoLevel = 5,
    retroLevel = 6,
    candyLevel = 7,
    snowLevel = 8,
    forestLevel = 9,
    waterLevel = 10,
};
