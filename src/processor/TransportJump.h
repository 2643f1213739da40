#pragma once

#include <cstdint>

/** True when the host's timeline moved from the previous chunk's position to this chunk's by more
    than a small slip backwards (2048 samples) or more than 50 ms plus that slip forwards, so that
    state built from the audio before (the de-noiser's history) no longer belongs to it. Unknown
    positions (-1) never make a jump. */
inline bool isTransportJump (int64_t previous, int64_t current, double sampleRate) noexcept
{
    if (previous < 0 || current < 0)
        return false;

    const int64_t step = current - previous;
    return step < -2048 || step > (int64_t) (0.05 * sampleRate) + 2048;
}
