#pragma once
#include "engine/math/Vector.h"

#include <cstdint>

namespace engine {

// The one shared generator of the game (xoshiro128**), seedable so runs repeat.
class Random {
public:
    static void InitState(std::uint32_t seed);
    // Integers in [min, max): the upper bound is never returned.
    static int Range(int min, int max);
    // Floats in [min, max], both ends included.
    static float Range(float min, float max);
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();

    static std::uint32_t NextUInt();
};

} // namespace engine
