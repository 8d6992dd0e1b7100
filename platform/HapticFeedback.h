#pragma once
#include <cstdint>

// Feedback kinds of the haptics service, in its numeric order.
enum class HapticFeedback : std::int32_t {
    selection = 0,
    lightImpact = 1,
    mediumImpact = 2,
    heavyImpact = 3,
    success = 4,
    warning = 5,
    error = 6,
};
