/*
 * Allocates, frees and silences the rings that the class's inline methods read and write.
 */
#include "dsp/effects/LagrangeDelayLines.h"

void LagrangeDelayLines::make (int numChannels, int maximumDelay)
{
    ringLength = std::max (maximumDelay + 1, 4);
    samples.assign ((size_t) std::max (numChannels, 0) * (size_t) (ringLength + guard), 0.0f); // writes every page
    position = 0;
}

void LagrangeDelayLines::release()
{
    // Swapping with an empty vector frees the memory, which clear() would keep as capacity.
    std::vector<float>().swap (samples);
    ringLength = 0;
    position = 0;
}

void LagrangeDelayLines::clear() noexcept
{
    std::fill (samples.begin(), samples.end(), 0.0f);
    position = 0;
}
