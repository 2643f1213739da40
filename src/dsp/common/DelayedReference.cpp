/*
 * Keeps a ring of per-sample input powers and averages the stretch of it that a delayed output
 * block corresponds to. writePos is both the next slot to fill and the oldest entry, and keepOnly
 * and meanSquare count back from it. Until prepare has sized the ring, push stores nothing and
 * meanSquare gives 0.
 */
#include "dsp/common/DelayedReference.h"

#include "dsp/common/PageTouch.h"

#include <algorithm>
#include <cmath>
#include <limits>

void DelayedReference::prepare (int maxDelay, int maxBlock)
{
    powers.assign ((size_t) std::max (0, maxDelay) + (size_t) std::max (1, maxBlock), 0.0);
    PageTouch::touchCapacity (powers);
    writePos = 0;
}

void DelayedReference::reset() noexcept
{
    std::fill (powers.begin(), powers.end(), 0.0);
    writePos = 0;
}

void DelayedReference::keepOnly (int keep) noexcept
{
    const int length = (int) powers.size();
    keep = std::clamp (keep, 0, length);
    for (int i = keep; i < length; ++i)
    {
        // With 8 slots, writePos 2 and i 3 the slot is -2, which wraps to 6.
        int slot = writePos - 1 - i;
        powers[(size_t) (slot < 0 ? slot + length : slot)] = 0.0;
    }
}

void DelayedReference::push (const juce::AudioBuffer<float>& stageInput) noexcept
{
    const int numChannels = stageInput.getNumChannels();
    const int numSamples = stageInput.getNumSamples();
    const int length = (int) powers.size();
    if (numChannels <= 0 || length == 0)
        return;

    const double share = 1.0 / numChannels;
    for (int i = 0; i < numSamples; ++i)
    {
        double power = 0.0;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double x = stageInput.getReadPointer (ch)[i];
            power += x * x; // finite floats squared cannot overflow a double
        }
        // The mark leaves the result once the window has moved past it, because meanSquare sums
        // afresh on each call.
        powers[(size_t) writePos] = std::isfinite (power) ? power * share : std::numeric_limits<double>::quiet_NaN();
        if (++writePos == length)
            writePos = 0;
    }
}

double DelayedReference::meanSquare (int numSamples, int delay) const noexcept
{
    const int length = (int) powers.size();
    if (numSamples <= 0 || delay < 0 || numSamples + delay > length)
        return 0.0;

    // With 8 slots, writePos 2, delay 1 and numSamples 4 this is -3, so slot 5; the sum takes 5,
    // 6, 7 and 0 and leaves out slot 1, the newest.
    int slot = writePos - delay - numSamples;
    if (slot < 0)
        slot += length;

    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        sum += powers[(size_t) slot];
        if (++slot == length)
            slot = 0;
    }
    return std::isfinite (sum) ? sum / numSamples : 0.0;
}
