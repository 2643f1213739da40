#include "dsp/clean/CleanDeltaDelayLane.h"

void CleanDeltaDelayLane::prepare (int length)
{
    for (auto& ring : rings)
        ring.assign ((size_t) std::max (0, length), 0.0f);

    writePositions.fill (0);
}

void CleanDeltaDelayLane::delay (juce::AudioBuffer<float>& bus, int delaySamples, int numChannels, int numSamples) noexcept
{
    if (delaySamples < 1 || numChannels < 1 || bus.getNumChannels() < 1)
        return;

    const int channels = (numChannels == 1 || bus.getNumChannels() == 1) ? 1 : 2;
    const int samples = std::min (numSamples, bus.getNumSamples());

    for (int c = 0; c < channels; ++c)
    {
        auto& ring = rings[(size_t) c];
        const int length = (int) ring.size();

        if (delaySamples >= length)
            continue;

        auto* audio = bus.getWritePointer (c);
        int w = writePositions[(size_t) c];

        for (int i = 0; i < samples; ++i)
        {
            int r = w - delaySamples;
            if (r < 0)
                r += length;

            const auto out = ring[(size_t) r];
            ring[(size_t) w] = audio[i];
            audio[i] = out;
            w = (w + 1) % length;
        }

        writePositions[(size_t) c] = w;
    }
}
