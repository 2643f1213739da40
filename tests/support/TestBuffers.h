#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Buffers of test signals shared by the DSP tests.
namespace TestBuffers
{
// Uniform white noise in [-amplitude, amplitude) on every channel.
inline juce::AudioBuffer<float> noise (juce::Random& random, int numChannels, int numSamples, float amplitude)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
    return buffer;
}

inline void fill (juce::AudioBuffer<float>& buffer, float value)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, buffer.getNumSamples());
}

inline juce::AudioBuffer<float> constant (int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    fill (buffer, value);
    return buffer;
}
} // namespace TestBuffers
