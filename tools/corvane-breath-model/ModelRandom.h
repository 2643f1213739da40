#pragma once

#include <cmath>
#include <cstdint>

namespace breathmodel
{

/** The generator's one source of chance: xoshiro256** seeded through splitmix64, with its own conversions to numbers,
    so that a seed gives the same windows and the same forest with any standard library. */
class ModelRandom
{
public:
    explicit ModelRandom (std::uint64_t seed) noexcept
    {
        for (auto& word : state)
            word = splitMix (seed);
    }

    /** An independent stream for one item of one purpose: windows and trees get their own, so that the result does
        not depend on the order or the thread they are made on. */
    static ModelRandom stream (std::uint64_t seed, std::uint64_t purpose, std::uint64_t item) noexcept
    {
        auto x = seed;
        x = splitMix (x) ^ purpose;
        x = splitMix (x) ^ item;
        return ModelRandom (splitMix (x));
    }

    std::uint64_t next() noexcept
    {
        const auto result = rotate (state[1] * 5, 7) * 9;
        const auto t = state[1] << 17;
        state[2] ^= state[0];
        state[3] ^= state[1];
        state[1] ^= state[2];
        state[0] ^= state[3];
        state[2] ^= t;
        state[3] = rotate (state[3], 45);
        return result;
    }

    /** Uniform in [0, 1). */
    double uniform() noexcept { return static_cast<double> (next() >> 11) * 0x1.0p-53; }

    double between (double low, double high) noexcept { return low + (high - low) * uniform(); }

    /** Uniform in [0, count), without bias; count > 0. */
    std::uint64_t below (std::uint64_t count) noexcept
    {
        const auto limit = (0 - count) % count; // values below it would favour the low results
        for (;;)
            if (const auto draw = next(); draw >= limit)
                return draw % count;
    }

    bool chance (double probability) noexcept { return uniform() < probability; }

    /** Standard normal, by the Box-Muller transform. */
    double gaussian() noexcept
    {
        const auto u = 1.0 - uniform(); // (0, 1]
        const auto v = uniform();
        return std::sqrt (-2.0 * std::log (u)) * std::cos (6.283185307179586 * v);
    }

private:
    static std::uint64_t rotate (std::uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }

    static std::uint64_t splitMix (std::uint64_t& x) noexcept
    {
        auto z = (x += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    std::uint64_t state[4] {};
};

} // namespace breathmodel
