#pragma once
#include <string>
#include <string_view>

namespace platform {

// A key or identifier as it may appear in a log: every byte but the last four starred out (those four
// escaped like any outside text), and all of a short one, so that a log never holds a secret whole.
std::string MaskSecret(std::string_view secret);

} // namespace platform
