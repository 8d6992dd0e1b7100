#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Finds places in a sorted list of numbers (the near ends of the track's boxes along it) in a step or
// two: it remembers where each equal stretch of the list's range starts, and walks from there. The
// answers are exactly a binary search's, whatever the numbers.
class SortedSearchTable {
public:
    // values sorted ascending, finite; the table holds no reference to them.
    void Build(const std::vector<float>& values);
    bool built() const { return !starts.empty(); }

    // The first index whose value is at or past z (std::lower_bound), or past z (std::upper_bound).
    std::size_t LowerBound(const std::vector<float>& values, float z) const { return Find(values, z, false); }
    std::size_t UpperBound(const std::vector<float>& values, float z) const { return Find(values, z, true); }

private:
    std::size_t Find(const std::vector<float>& values, float z, bool after) const;

    std::vector<std::uint32_t> starts; // per stretch, the first index at or past its start
    float from = 0.0f, step = 1.0f;
};

} // namespace engine
