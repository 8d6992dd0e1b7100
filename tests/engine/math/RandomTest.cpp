// The shared seedable generator.
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using engine::Random;

// Starts the shared generator afresh and collects n draws. Seeding has to come first, because the
// state carries over from whatever drew before.
std::vector<float> Draws(std::uint32_t seed, int n)
{
    Random::InitState(seed);
    std::vector<float> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Random::Range(0.0f, 100.0f));
    return out;
}

TEST(Random, SeedingRepeatsTheSequence)
{
    EXPECT_EQ(Draws(42, 50), Draws(42, 50));
    EXPECT_NE(Draws(42, 50), Draws(43, 50));
    Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Random::Range(0, 1000));
    // The same seed must repeat integer draws as well, one by one.
    Random::InitState(7);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Random::Range(0, 1000), first[static_cast<size_t>(i)]) << i;
}

TEST(Random, IntegerRangeExcludesTheUpperBound)
{
    Random::InitState(1);
    struct Case {
        int min, max;
    };
    // The range {5, 6} holds a single value. With at most 11 values, 2000 draws leave practically
    // no chance of missing one.
    for (Case c : {Case{0, 3}, Case{-2, 2}, Case{5, 6}, Case{0, 11}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << "every value turns up";
    }
    // An empty range gives back its lower bound.
    EXPECT_EQ(Random::Range(4, 4), 4);
}

TEST(Random, FloatRangeStaysWithinBothBounds)
{
    Random::InitState(2);
    // The two start at the wrong ends, so the first draw replaces both unless it sits on an end.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::Range(-3.0f, 5.0f);
        ASSERT_GE(v, -3.0f);
        ASSERT_LE(v, 5.0f);
        float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, InsideUnitSphereFillsTheBall)
{
    Random::InitState(3);
    engine::Vector3 sum{};
    float longest = 0.0f;
    int octants[8] = {};
    for (int i = 0; i < 4000; ++i) {
        engine::Vector3 p = Random::insideUnitSphere();
        ASSERT_LE(p.sqrMagnitude(), 1.0f);
        sum += p;
        longest = std::max(longest, p.magnitude());
        // Each comparison adds one bit of the index: a point with x and z above 0 and y below goes
        // to 1 + 0 + 4 = 5.
        ++octants[(p.x > 0) + 2 * (p.y > 0) + 4 * (p.z > 0)];
    }
    EXPECT_GT(longest, 0.95f);
    // An even spread averages out near the centre; a lean to one side would show here.
    EXPECT_LT((sum / 4000.0f).magnitude(), 0.05f);
    // An even share is 4000 / 8 = 500, so 350 leaves ample room for chance.
    for (int n : octants)
        EXPECT_GT(n, 350);
    EXPECT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
}

} // namespace
