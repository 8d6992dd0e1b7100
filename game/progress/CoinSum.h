#pragma once
#include <cstdint>

// Sums and products of coin amounts. A balance is a 32-bit integer in the store; a sum past its range
// would wrap round to a large negative balance, so each is worked out in 64 bits and held at the end of
// the range instead.
namespace CoinSum {

std::int32_t Add(std::int32_t a, std::int32_t b);
std::int32_t Times(std::int32_t multiplier, std::int32_t coins);

} // namespace CoinSum
