#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

/** Level measurements of a block: sums of squares, mean square, RMS and peak. Allocation-free. */
namespace Levels
{
/** The sum of the squares of the first channels and samples, accumulated in Sum (float or double). Four running
    sums take turns, so that no addition waits for the one before it. */
template <typename Sum>
Sum sumOfSquares (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    Sum sum = 0;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* samples = buffer.getReadPointer (ch);
        Sum partial[4] {};
        int i = 0;
        for (; i + 4 <= numSamples; i += 4)
            for (int k = 0; k < 4; ++k)
                partial[k] += (Sum) samples[i + k] * (Sum) samples[i + k];
        for (; i < numSamples; ++i)
            partial[0] += (Sum) samples[i] * (Sum) samples[i];
        sum += (partial[0] + partial[1]) + (partial[2] + partial[3]);
    }
    return sum;
}

/** The mean square of every sample of every channel, summed in double; 0 for an empty block or when a sample is
    not finite. */
inline double meanSquare (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (numChannels <= 0 || numSamples <= 0)
        return 0.0;

    // A non-finite sample makes the sum non-finite; finite floats squared cannot overflow a double.
    const double sum = sumOfSquares<double> (buffer, numChannels, numSamples);
    return std::isfinite (sum) ? sum / ((double) numChannels * (double) numSamples) : 0.0;
}

/** The RMS of every sample of every channel, computed in the precision of Sum; 0 for an empty block. */
template <typename Sum>
Sum rms (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    const Sum sum = sumOfSquares<Sum> (buffer, numChannels, numSamples);
    return std::sqrt (sum / (Sum) std::max (numSamples * numChannels, 1));
}

/** The largest |sample| of the first samples of one channel; 0 for a channel the buffer lacks or a cleared buffer. */
inline float channelPeak (const juce::AudioBuffer<float>& buffer, int channel, int numSamples) noexcept
{
    return channel < buffer.getNumChannels() ? buffer.getMagnitude (channel, 0, numSamples) : 0.0f;
}

/** The largest |sample| of the first channels and samples. */
inline float peak (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    float result = 0.0f;
    for (int ch = 0; ch < numChannels; ++ch)
        result = std::max (result, channelPeak (buffer, ch, numSamples));
    return result;
}
} // namespace Levels
