#pragma once
#include <string>
#include <string_view>

namespace platform {

// A key or identifier as it may appear in a log: every character but the last four starred out, and all
// of a short one, so that a log never holds a secret whole.
std::string MaskSecret(std::string_view secret);

} // namespace platform
