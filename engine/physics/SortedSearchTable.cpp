/*
 * Speeds up searches in a sorted list by cutting its range into equal cells, at most 4096, and
 * storing where each begins. Find jumps to a cell's start and walks to the exact place, so it must
 * get the same values Build saw to stay quick. For 0, 1, 2, 4 the starts are 0, 1, 2, 3, 3.
 */
#include "engine/physics/SortedSearchTable.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SortedSearchTable::Build(const std::vector<float>& values)
{
    starts.clear();
    const std::size_t n = values.size();
    if (n == 0)
        return;
    const std::size_t cells = std::min<std::size_t>(n, 4096);
    const float span = values.back() - values.front();
    from = values.front();
    // Equal values have no span; a step of 1 avoids dividing by zero in Find.
    step = span > 0.0f && std::isfinite(span) ? span / static_cast<float>(cells) : 1.0f;
    starts.resize(cells + 1);
    std::size_t i = 0;
    for (std::size_t k = 0; k <= cells; ++k) {
        const float z = from + step * static_cast<float>(k);
        while (i < n && values[i] < z)
            ++i;
        starts[k] = static_cast<std::uint32_t>(i);
    }
}

std::size_t SortedSearchTable::Find(const std::vector<float>& values, float z, bool after) const
{
    if (starts.empty() || !std::isfinite(z))
        return static_cast<std::size_t>(
            (after ? std::upper_bound(values.begin(), values.end(), z) : std::lower_bound(values.begin(), values.end(), z)) -
            values.begin());
    // The table only gives a start, near the place; the steps from it settle the place exactly.
    const std::size_t cells = starts.size() - 1;
    const float cell = (z - from) / step;
    const std::size_t k = cell <= 0.0f ? 0 : (cell >= static_cast<float>(cells) ? cells : static_cast<std::size_t>(cell));
    std::size_t i = std::min<std::size_t>(starts[k], values.size());
    auto before = [after, z](float x) { return after ? !(z < x) : x < z; };
    // Rounding may put the start past the place, hence the walk back first.
    while (i > 0 && !before(values[i - 1]))
        --i;
    while (i < values.size() && before(values[i]))
        ++i;
    return i;
}

} // namespace engine
