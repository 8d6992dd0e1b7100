#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Frame times of a run: count, median and percentiles. Times are kept as a histogram of 0.01 ms steps
// up to one second (1 ms steps beyond, up to a minute), so the memory stays the same however long the
// game runs and the percentiles are exact to the nearest 0.01 ms.
class FrameStats final {
public:
    void Add(double seconds);
    void Clear();
    long long count() const { return frames; }
    // In milliseconds; 0 with no frames.
    double MedianMs() const;
    double Percentile95Ms() const;
    double PercentileMs(double p) const;
    // "frames 600, median 12.41 ms, 95th percentile 15.02 ms"
    std::string Summary() const;
    // Bytes the histogram holds, for the long-run benchmark.
    std::size_t MemoryBytes() const { return counts.capacity() * sizeof(std::uint32_t); }

private:
    // The 1-based rank-th smallest time, in milliseconds.
    double RankedMs(long long rank) const;

    std::vector<std::uint32_t> counts; // grows to the longest frame seen, never past the last step
    long long frames = 0;
};

} // namespace engine
