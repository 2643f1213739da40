/*
 * Steps a caller-held xorshift state twelve times for each approximately normal value.
 */
#include "dsp/pitch/vocoder/Randn.h"

namespace vocoder
{
// Needed before the first draw on a zeroed state: all zeros stay zeros through every step, and
// randn would return -6 each time.
void randn_reseed (RandnState* state) noexcept
{
    *state = { 123456789u, 362436069u, 521288629u, 88675123u };
}

double randn (RandnState* state) noexcept
{
    constexpr int draws = 12;
    constexpr double drawRange = 268435456.0; // 2^28: each draw keeps the top 28 bits of w

    std::uint64_t sum = 0;
    for (int i = 0; i < draws; ++i)
    {
        const std::uint32_t t = state->x ^ (state->x << 11);
        state->x = state->y;
        state->y = state->z;
        state->z = state->w;
        state->w = state->w ^ (state->w >> 19) ^ t ^ (t >> 8);
        sum += state->w >> 4;
    }

    return (double) sum / drawRange - 6.0;
}
} // namespace vocoder
