#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>

/** A gain ramp over every channel of a block, bit for bit as the framework's AudioBuffer::applyGainRamp gives it
    channel by channel (the gain starts at startGain and grows by (endGain - startGain) / numSamples after each sample,
    the steps added one by one), with the ramp's gains worked out once for all the channels, a stretch at a time. */
namespace GainRamp
{
/** gains[0 ... length) from gain on, increment added after each; returns the gain after the last. Four a turn: the
    additions stay one after another, the loop's own work shrinks. */
inline float fillRamp (float* gains, int length, float gain, float increment) noexcept
{
    int i = 0;
    for (; i + 4 <= length; i += 4)
        for (int k = 0; k < 4; ++k)
        {
            gains[i + k] = gain;
            gain += increment;
        }
    for (; i < length; ++i)
    {
        gains[i] = gain;
        gain += increment;
    }
    return gain;
}

inline void apply (juce::AudioBuffer<float>& block, float startGain, float endGain) noexcept
{
    const int numChannels = block.getNumChannels();
    const int numSamples = block.getNumSamples();
    if (block.hasBeenCleared() || numChannels <= 0 || numSamples <= 0)
        return;
    if (startGain == endGain)
    {
        block.applyGain (startGain);
        return;
    }

    const auto increment = (endGain - startGain) / (float) numSamples;
    float* const* channels = block.getArrayOfWritePointers();
    constexpr int stretch = 256;
    std::array<float, stretch> gains;
    float gain = startGain;
    for (int start = 0; start < numSamples; start += stretch)
    {
        const int length = std::min (stretch, numSamples - start);
        gain = fillRamp (gains.data(), length, gain, increment);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* samples = channels[ch] + start;
            for (int i = 0; i < length; ++i)
                samples[i] *= gains[(size_t) i];
        }
    }
}
} // namespace GainRamp
