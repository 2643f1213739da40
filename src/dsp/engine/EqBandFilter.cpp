#include "dsp/engine/EqBandFilter.h"

#include <algorithm>

void EqBandFilter::prepare (int numChannels, const CookbookBiquad::Raw& coefficients)
{
    states.assign ((size_t) std::max (1, numChannels), State {});
    setCoefficients (coefficients);
}

void EqBandFilter::setCoefficients (const CookbookBiquad::Raw& c) noexcept
{
    const double a0 = c[3] != 0.0 ? c[3] : 1.0;
    b0 = c[0] / a0;
    b1 = c[1] / a0;
    b2 = c[2] / a0;
    a1 = c[4] / a0;
    a2 = c[5] / a0;
}

void EqBandFilter::process (juce::AudioBuffer<float>& block, int numChannels) noexcept
{
    const int count = std::min (numChannels, (int) states.size());
    const int numSamples = block.getNumSamples();

    // Channels go in pairs: two independent recursions in one loop keep the processor busy.
    int ch = 0;
    for (; ch + 1 < count; ch += 2)
    {
        auto left = states[(size_t) ch], right = states[(size_t) ch + 1];
        float* a = block.getWritePointer (ch);
        float* b = block.getWritePointer (ch + 1);
        for (int i = 0; i < numSamples; ++i)
        {
            a[i] = (float) step (left, (double) a[i]);
            b[i] = (float) step (right, (double) b[i]);
        }
        states[(size_t) ch] = left;
        states[(size_t) ch + 1] = right;
    }

    if (ch < count)
    {
        auto state = states[(size_t) ch];
        float* samples = block.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = (float) step (state, (double) samples[i]);
        states[(size_t) ch] = state;
    }
}
