/*
 * Files frame lengths into histogram bins and reads ranks back out. Add puts a time in one bin;
 * the median and percentiles work out a rank, and RankedMs walks the bins until that many frames
 * have passed. The bins sum to the frame count, so a rank from 1 to that count is found.
 */
#include "engine/backend/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

namespace {

constexpr long long kFineSteps = 100000;  // 0.01 ms each: up to 1 s
constexpr long long kCoarseSteps = 59001; // 1 ms each: 1 s to 60 s, longer frames count as 60 s

// Rounds to the nearest step: 0.01241 s gives bin 1241, and 2 s gives 100000 + 2000 - 1000 =
// 101000.
std::size_t BinOf(double seconds)
{
    // Written as a negation so that NaN lands in bin 0 too, along with zero and negative times.
    if (!(seconds > 0.0))
        return 0;
    double hundredths = std::round(seconds * 1e5);
    if (hundredths < static_cast<double>(kFineSteps))
        return static_cast<std::size_t>(hundredths);
    double ms = std::min(std::round(seconds * 1e3), 60000.0);
    return static_cast<std::size_t>(kFineSteps + static_cast<long long>(ms) - 1000);
}

double MsOf(std::size_t bin)
{
    long long b = static_cast<long long>(bin);
    if (b < kFineSteps)
        return static_cast<double>(b) / 100.0;
    return static_cast<double>(1000 + (b - kFineSteps));
}

} // namespace

void FrameStats::Add(double seconds)
{
    std::size_t bin = BinOf(seconds);
    if (bin >= counts.size()) {
        std::size_t size = std::max(bin + 1, std::min<std::size_t>(counts.size() * 2, kFineSteps + kCoarseSteps));
        counts.resize(size, 0);
    }
    // A full bin drops the frame before either count changes, which keeps the two in step.
    if (counts[bin] == std::numeric_limits<std::uint32_t>::max())
        return; // four billion frames of one length: the shape is known well enough
    ++counts[bin];
    ++frames;
}

void FrameStats::Clear()
{
    std::fill(counts.begin(), counts.end(), 0u);
    frames = 0;
}

double FrameStats::RankedMs(long long rank) const
{
    long long seen = 0;
    for (std::size_t bin = 0; bin < counts.size(); ++bin) {
        seen += counts[bin];
        if (seen >= rank)
            return MsOf(bin);
    }
    return counts.empty() ? 0.0 : MsOf(counts.size() - 1);
}

double FrameStats::PercentileMs(double p) const
{
    if (frames == 0)
        return 0.0;
    // Nearest rank.
    double rank = std::ceil(p / 100.0 * static_cast<double>(frames));
    // With 10 frames the 95th percentile is rank ceil(9.5) = 10; a p of 0 gives rank 1.
    long long r = rank < 1.0 ? 1 : std::min(static_cast<long long>(rank), frames);
    return RankedMs(r);
}

double FrameStats::MedianMs() const
{
    if (frames == 0)
        return 0.0;
    if (frames % 2)
        return RankedMs(frames / 2 + 1);
    // Four frames of 10, 12, 14 and 20 ms average ranks 2 and 3: 13 ms.
    return 0.5 * (RankedMs(frames / 2) + RankedMs(frames / 2 + 1));
}

double FrameStats::Percentile95Ms() const { return PercentileMs(95.0); }

std::string FrameStats::Summary() const
{
    char line[128];
    std::snprintf(line, sizeof line, "frames %lld, median %.2f ms, 95th percentile %.2f ms", count(), MedianMs(),
                  Percentile95Ms());
    return line;
}

} // namespace engine
