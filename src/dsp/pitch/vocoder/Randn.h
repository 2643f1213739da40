#pragma once

#include <cstdint>

// The vocoder's Gaussian noise source: a xorshift generator whose state the caller holds, so that every analysis
// and every synthesizer draws a sequence of its own and repeats it after a reseed.
namespace vocoder
{
struct RandnState
{
    std::uint32_t x, y, z, w;
};

/** Back to the start of the sequence: x = 123456789, y = 362436069, z = 521288629, w = 88675123. */
void randn_reseed (RandnState* state) noexcept;

/** An approximately standard normal value: the sum of twelve uniform 28-bit draws in [0, 1), less 6 (mean 0,
    variance 1, within -6 ... 6). */
double randn (RandnState* state) noexcept;
} // namespace vocoder
