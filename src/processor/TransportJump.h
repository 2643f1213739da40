#pragma once

#include <cstdint>

/** True when a chunk starts away from where the previous chunk's end said it would (`expected`, the
    previous chunk's position plus its length) by more than a small slip backwards (2048 samples) or
    more than 50 ms plus that slip forwards, so that state built from the audio before (the
    de-noiser's history) no longer belongs to it. Unknown positions (-1) never make a jump. */
inline bool isTransportJump (int64_t expected, int64_t current, double sampleRate) noexcept
{
    if (expected < 0 || current < 0)
        return false;

    const int64_t step = current - expected;
    return step < -2048 || step > (int64_t) (0.05 * sampleRate) + 2048;
}
