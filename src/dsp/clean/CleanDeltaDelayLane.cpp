/*
 * Delays up to two channels of a bus in place, each through its own ring. prepare() allocates the
 * rings and must come first; the write positions carry over between calls, so the delay runs on
 * across chunks.
 */
#include "dsp/clean/CleanDeltaDelayLane.h"

#include "dsp/common/RingDelay.h"

void CleanDeltaDelayLane::prepare (int length)
{
    for (auto& ring : rings)
        ring.assign ((size_t) std::max (0, length), 0.0f);

    writePositions.fill (0);
}

void CleanDeltaDelayLane::delay (juce::AudioBuffer<float>& bus, int delaySamples, int numChannels, int numSamples) noexcept
{
    // A delay below 1 returns before the rings are touched, so they keep their older contents.
    if (delaySamples < 1 || numChannels < 1 || bus.getNumChannels() < 1)
        return;

    // Mono on either side means one channel; otherwise two, however many the bus has.
    const int channels = (numChannels == 1 || bus.getNumChannels() == 1) ? 1 : 2;
    const int samples = std::min (numSamples, bus.getNumSamples());

    for (size_t c = 0; c < (size_t) channels; ++c)
    {
        // A ring that is not longer than the delay leaves its channel undelayed.
        writePositions[c] = RingDelay::process (bus.getWritePointer ((int) c), samples, rings[c].data(), (int) rings[c].size(),
                                                writePositions[c], delaySamples);
    }
}
