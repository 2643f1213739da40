#pragma once

#include "dsp/common/FloatLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

/** Level measurements of a block: sums of squares, mean square, RMS and peak. Allocation-free. */
namespace Levels
{
/** Adds the squares of samples[0 ... count) into the four running sums, sample i into sum i mod 4, as far as whole
    fours go; returns how many samples it took. The lanes of vector registers are the four sums, eight samples a turn. */
inline int addSquaresInFours (const float* samples, int count, float (&partial)[4]) noexcept
{
    auto sums = FloatLanes4::loadFrom (partial);
    const float* const end = samples + (count & ~3);
    const float* x = samples;
    for (; x + 8 <= end; x += 8)
    {
        const auto first = FloatLanes4::loadFrom (x), second = FloatLanes4::loadFrom (x + 4);
        sums = sums + first * first;
        sums = sums + second * second;
    }
    if (x < end)
    {
        const auto last = FloatLanes4::loadFrom (x);
        sums = sums + last * last;
    }
    sums.storeTo (partial);
    return count & ~3;
}

inline int addSquaresInFours (const float* samples, int count, double (&partial)[4]) noexcept
{
#if CORVANE_FLOAT_LANES_SSE2
    __m128d low = _mm_loadu_pd (partial), high = _mm_loadu_pd (partial + 2); // sums 0 and 1, sums 2 and 3
    const auto add = [&] (const float* four)
    {
        const __m128 x = _mm_loadu_ps (four);
        const __m128d a = _mm_cvtps_pd (x), b = _mm_cvtps_pd (_mm_movehl_ps (x, x));
        low = _mm_add_pd (_mm_mul_pd (a, a), low);
        high = _mm_add_pd (_mm_mul_pd (b, b), high);
    };
    const float* const end = samples + (count & ~3);
    const float* x = samples;
    for (; x + 8 <= end; x += 8)
    {
        add (x);
        add (x + 4);
    }
    if (x < end)
        add (x);
    _mm_storeu_pd (partial, low);
    _mm_storeu_pd (partial + 2, high);
#else
    for (int i = 0; i + 4 <= count; i += 4)
        for (int k = 0; k < 4; ++k)
            partial[k] += (double) samples[i + k] * (double) samples[i + k];
#endif
    return count & ~3;
}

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
        for (int i = addSquaresInFours (samples, numSamples, partial); i < numSamples; ++i)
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
