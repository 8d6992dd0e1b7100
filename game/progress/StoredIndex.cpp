/*
 * Checks a stored index against a count and either clamps it or swaps in a fallback, reporting
 * replacements through OnceLog.
 */
#include "game/progress/StoredIndex.h"

#include "game/progress/OnceLog.h"

#include <algorithm>
#include <fmt/format.h>

namespace StoredIndex {

namespace {

bool InRange(int value, int count) { return value >= 0 && value < count; }

void Report(const std::string& key, int value, int count, int used)
{
    OnceLog::Warning(fmt::format("{} holds {}, outside 0-{}: using {}", key, value, count - 1, used));
}

} // namespace

int Clamped(const std::string& key, int value, int count)
{
    // A count of zero or less has no valid index, so the value passes through unchanged; this also
    // keeps clamp's upper bound from falling below 0.
    if (count <= 0 || InRange(value, count))
        return value;
    // With a count of 11, 14 becomes 10 and -3 becomes 0.
    const int used = std::clamp(value, 0, count - 1);
    Report(key, value, count, used);
    return used;
}

int OrFallback(const std::string& key, int value, int count, int fallback)
{
    if (count <= 0 || InRange(value, count))
        return value;
    // The fallback is returned as given, without a range check.
    Report(key, value, count, fallback);
    return fallback;
}

} // namespace StoredIndex
