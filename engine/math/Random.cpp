/*
 * Produces repeatable random numbers from one file-wide xoshiro128** state. InitState expands a
 * 32-bit seed into four state words, NextUInt advances them, and the integer, float and vector
 * draws all go through NextUInt. The same seed therefore repeats results only if the calls also
 * come in the same order.
 */
#include "engine/math/Random.h"

#include <cmath>

namespace engine {

namespace {

struct Xoshiro128 {
    std::uint32_t s[4];
};

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint32_t SplitMix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
}

Xoshiro128 Seeded(std::uint32_t seed)
{
    Xoshiro128 g{};
    std::uint64_t st = seed;
    for (auto& word : g.s)
        word = SplitMix(st);
    return g;
}

Xoshiro128 generator = Seeded(0x5EED);

} // namespace

void Random::InitState(std::uint32_t seed) { generator = Seeded(seed); }

std::uint32_t Random::NextUInt()
{
    auto& s = generator.s;
    // The result comes from s[1] before the update. The steps below use words already changed
    // above them, so their order is part of the sequence.
    std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int min, int max)
{
    if (max <= min)
        return min;
    // 64-bit subtraction keeps the widest int range from overflowing. With min 3 and max 7 the
    // span is 4, and a draw of 10 gives 3 + 2 = 5.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextUInt() % span));
}

float Random::value()
{
    // 24 random bits over 2^24 - 1 so both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vector3 Random::insideUnitSphere()
{
    // Rejection keeps points evenly spread; about 52% of the cube's points pass, so the number of
    // draws varies.
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f)
            return p;
    }
}

Vector2 Random::insideUnitCircle()
{
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f)
            return p;
    }
}

Vector3 Random::onUnitSphere()
{
    for (;;) {
        Vector3 p = insideUnitSphere();
        // Points within 0.01 of the centre are redrawn, because normalizing a tiny vector loses
        // direction or returns zero.
        if (p.sqrMagnitude() > 1e-4f)
            return p.normalized();
    }
}

} // namespace engine
