#pragma once
#include <string>
#include <vector>

namespace engine {

// Frame times of a run: count, median and 95th percentile.
class FrameStats final {
public:
    void Add(double seconds) { times.push_back(seconds); }
    void Clear() { times.clear(); }
    int count() const { return static_cast<int>(times.size()); }
    // In milliseconds; 0 with no frames.
    double MedianMs() const;
    double Percentile95Ms() const;
    double PercentileMs(double p) const;
    // "frames 600, median 12.41 ms, 95th percentile 15.02 ms"
    std::string Summary() const;

private:
    std::vector<double> times;
};

} // namespace engine
