/*
 * Picks the stream's frames that fall to one window and gives each the F0 of the nearest estimate.
 * nextFrame persists between calls, so windows must come in stream order.
 */
#include "dsp/pitch/worker/FrameSelection.h"

#include <algorithm>
#include <cmath>

int FrameSelection::keep (const double* times, const double* f0, int frameCount, std::int64_t windowStart,
                          std::int64_t lastAllowed, double* keptTimes, double* keptF0) noexcept
{
    if (frameCount <= 0)
        return 0;

    int kept = 0;
    for (; kept < maxFrames; ++nextFrame)
    {
        const double position = (double) nextFrame * samplesPerFrame();
        // nextFrame is not advanced here, so this frame waits for a later window.
        if (position > (double) lastAllowed)
            break;

        const double time = (position - (double) windowStart) / sampleRate;
        const auto nearest = std::lower_bound (times, times + frameCount, time);
        auto l = (int) (nearest - times);
        // A tie goes to the later estimate.
        if (l == frameCount || (l > 0 && time - times[l - 1] < times[l] - time))
            --l;

        keptTimes[kept] = time;
        keptF0[kept] = f0[l];
        ++kept;
    }
    return kept;
}
