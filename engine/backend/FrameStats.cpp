#include "engine/backend/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

double FrameStats::PercentileMs(double p) const
{
    if (times.empty())
        return 0.0;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank.
    double rank = std::ceil(p / 100.0 * static_cast<double>(sorted.size()));
    size_t index = rank < 1.0 ? 0 : static_cast<size_t>(rank) - 1;
    index = std::min(index, sorted.size() - 1);
    return sorted[index] * 1000.0;
}

double FrameStats::MedianMs() const
{
    if (times.empty())
        return 0.0;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    double m = n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
    return m * 1000.0;
}

double FrameStats::Percentile95Ms() const { return PercentileMs(95.0); }

std::string FrameStats::Summary() const
{
    char line[128];
    std::snprintf(line, sizeof line, "frames %d, median %.2f ms, 95th percentile %.2f ms", count(), MedianMs(),
                  Percentile95Ms());
    return line;
}

} // namespace engine
