#pragma once

#include <cstdint>

/** Filtered white noise from a 32-bit linear congruential generator, for the hiss of an effect's wet signal. */
struct LcgNoise
{
    std::uint32_t seed = 1;
    std::uint32_t state = 1;
    float filtered = 0.0f;

    explicit LcgNoise (std::uint32_t initialSeed) noexcept : seed (initialSeed), state (initialSeed) {}

    /** Back to the seed, with the filter at rest. */
    void reset() noexcept
    {
        state = seed;
        filtered = 0.0f;
    }

    /** The next sample of white noise in [-1, 1), through a one-pole low-pass with the given coefficient. */
    float next (float coefficient) noexcept
    {
        state = state * 1664525u + 1013904223u;
        const float white = (float) (state >> 8) * 1.192093e-7f - 1.0f;
        filtered += (white - filtered) * coefficient;
        return filtered;
    }
};
