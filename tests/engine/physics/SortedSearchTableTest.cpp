// The search table against the binary searches it stands in for, on lists made to trip it: repeats,
// clusters, a lone far value, a single value, and queries before, between, on and past the values.
#include "engine/physics/SortedSearchTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using engine::SortedSearchTable;

void ExpectSameAsBinarySearch(const std::vector<float>& values, const std::vector<float>& queries)
{
    SortedSearchTable table;
    table.Build(values);
    for (float z : queries) {
        const auto lower = static_cast<size_t>(std::lower_bound(values.begin(), values.end(), z) - values.begin());
        const auto upper = static_cast<size_t>(std::upper_bound(values.begin(), values.end(), z) - values.begin());
        EXPECT_EQ(table.LowerBound(values, z), lower) << "z " << z << " of " << values.size();
        EXPECT_EQ(table.UpperBound(values, z), upper) << "z " << z << " of " << values.size();
    }
}

// Every value, its neighbours one float away, and points between and beyond.
std::vector<float> QueriesFor(const std::vector<float>& values)
{
    std::vector<float> q = {-1e9f, 1e9f, 0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), std::nanf("")};
    for (size_t i = 0; i < values.size(); ++i) {
        q.push_back(values[i]);
        q.push_back(std::nextafter(values[i], -1e30f));
        q.push_back(std::nextafter(values[i], 1e30f));
        if (i + 1 < values.size())
            q.push_back(0.5f * (values[i] + values[i + 1]));
    }
    return q;
}

TEST(SortedSearchTable, AnswersAsBinarySearchOnAwkwardLists)
{
    std::mt19937 rng(5);
    std::vector<std::vector<float>> lists = {
        {},
        {3.0f},
        {2.0f, 2.0f, 2.0f, 2.0f},
        {-5.0f, -5.0f, 0.0f, 0.0f, 0.0f, 1e-6f, 7.0f, 7.0f, 1e6f}, // a lone far value: most stretches empty
    };
    // A track's worth: boxes every few metres, some stacked at the same place, a cluster at a gate.
    std::vector<float> track;
    std::uniform_real_distribution<float> gap(0.0f, 9.0f);
    float z = -40.0f;
    for (int i = 0; i < 700; ++i) {
        z += (i % 7 == 0) ? 0.0f : gap(rng);
        track.push_back(z);
        if (i == 300)
            for (int k = 0; k < 40; ++k)
                track.push_back(z + 0.001f * static_cast<float>(k));
    }
    std::sort(track.begin(), track.end());
    lists.push_back(track);
    for (const auto& values : lists)
        ExpectSameAsBinarySearch(values, QueriesFor(values));
    // Random queries over the track's whole range and a little past it.
    std::vector<float> random;
    std::uniform_real_distribution<float> anywhere(track.front() - 50.0f, track.back() + 50.0f);
    for (int i = 0; i < 5000; ++i)
        random.push_back(anywhere(rng));
    ExpectSameAsBinarySearch(track, random);
}

TEST(SortedSearchTable, RebuiltForAChangedList)
{
    std::vector<float> values = {1.0f, 2.0f, 3.0f};
    SortedSearchTable table;
    table.Build(values);
    values.insert(values.begin() + 1, 1.5f);
    values.push_back(90.0f);
    table.Build(values);
    EXPECT_EQ(table.LowerBound(values, 1.5f), 1u);
    EXPECT_EQ(table.UpperBound(values, 1.5f), 2u);
    EXPECT_EQ(table.LowerBound(values, 50.0f), 4u);
    EXPECT_EQ(table.UpperBound(values, 90.0f), 5u);
}

} // namespace
