/*
 * Widens both operands to 64 bits before the arithmetic, then clamps the result back into the
 * 32-bit range.
 */
#include "game/progress/CoinSum.h"

#include <algorithm>
#include <limits>

namespace CoinSum {

namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();

std::int32_t Held(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp(value, kLowest, kHighest));
}

} // namespace

std::int32_t Add(std::int32_t a, std::int32_t b)
{
    return Held(std::int64_t{a} + std::int64_t{b});
}

std::int32_t Times(std::int32_t multiplier, std::int32_t coins)
{
    // Two 32-bit factors give at most 2^62 in magnitude, so the 64-bit product cannot overflow.
    return Held(std::int64_t{multiplier} * std::int64_t{coins});
}

} // namespace CoinSum
