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

#if CORVANE_FLOAT_LANES_SSE2
/** Adds the squares of four samples, widened to double, into sums 0 and 1 (low) and sums 2 and 3 (high). */
inline void addWideSquares (__m128 four, __m128d& low, __m128d& high) noexcept
{
    const __m128d a = _mm_cvtps_pd (four), b = _mm_cvtps_pd (_mm_movehl_ps (four, four));
    low = _mm_add_pd (_mm_mul_pd (a, a), low);
    high = _mm_add_pd (_mm_mul_pd (b, b), high);
}
#endif

inline int addSquaresInFours (const float* samples, int count, double (&partial)[4]) noexcept
{
#if CORVANE_FLOAT_LANES_SSE2
    __m128d low = _mm_loadu_pd (partial), high = _mm_loadu_pd (partial + 2); // sums 0 and 1, sums 2 and 3
    const float* const end = samples + (count & ~3);
    const float* x = samples;
    for (; x + 8 <= end; x += 8)
    {
        addWideSquares (_mm_loadu_ps (x), low, high);
        addWideSquares (_mm_loadu_ps (x + 4), low, high);
    }
    if (x < end)
        addWideSquares (_mm_loadu_ps (x), low, high);
    _mm_storeu_pd (partial, low);
    _mm_storeu_pd (partial + 2, high);
#else
    for (int i = 0; i + 4 <= count; i += 4)
        for (int k = 0; k < 4; ++k)
            partial[k] += (double) samples[i + k] * (double) samples[i + k];
#endif
    return count & ~3;
}

/** Both of the above in one pass: each sample loaded once, its square added into the double and the float sums. */
inline int addSquaresInFours (const float* samples, int count, double (&wide)[4], float (&narrow)[4]) noexcept
{
#if CORVANE_FLOAT_LANES_SSE2
    __m128d low = _mm_loadu_pd (wide), high = _mm_loadu_pd (wide + 2);
    __m128 sums = _mm_loadu_ps (narrow);
    const float* const end = samples + (count & ~3);
    for (const float* x = samples; x < end; x += 4)
    {
        const __m128 four = _mm_loadu_ps (x);
        sums = _mm_add_ps (sums, _mm_mul_ps (four, four));
        addWideSquares (four, low, high);
    }
    _mm_storeu_pd (wide, low);
    _mm_storeu_pd (wide + 2, high);
    _mm_storeu_ps (narrow, sums);
    return count & ~3;
#else
    addSquaresInFours (samples, count, wide);
    return addSquaresInFours (samples, count, narrow);
#endif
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

/** The sums of squares of every sample of every channel in double and in float, each the very sum sumOfSquares
    gives in its precision, taken in one pass over the samples. */
struct SquareSums
{
    double wide = 0.0;
    float narrow = 0.0f;
};

inline SquareSums sumsOfSquares (const juce::AudioBuffer<float>& buffer) noexcept
{
    SquareSums sums;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const float* samples = buffer.getReadPointer (ch);
        const int numSamples = buffer.getNumSamples();
        double wide[4] {};
        float narrow[4] {};
        for (int i = addSquaresInFours (samples, numSamples, wide, narrow); i < numSamples; ++i)
        {
            wide[0] += (double) samples[i] * (double) samples[i];
            narrow[0] += samples[i] * samples[i];
        }
        sums.wide += (wide[0] + wide[1]) + (wide[2] + wide[3]);
        sums.narrow += (narrow[0] + narrow[1]) + (narrow[2] + narrow[3]);
    }
    return sums;
}

/** The mean square of a block of numChannels x numSamples from its sum of squares in double; 0 for an empty block
    or when a sample was not finite. */
inline double meanSquareOf (double sum, int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0 || numSamples <= 0)
        return 0.0;

    // A non-finite sample makes the sum non-finite; finite floats squared cannot overflow a double.
    return std::isfinite (sum) ? sum / ((double) numChannels * (double) numSamples) : 0.0;
}

/** The mean square of every sample of every channel, summed in double; 0 for an empty block or when a sample is
    not finite. */
inline double meanSquare (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (numChannels <= 0 || numSamples <= 0)
        return 0.0;
    return meanSquareOf (sumOfSquares<double> (buffer, numChannels, numSamples), numChannels, numSamples);
}

/** The RMS of a block of numChannels x numSamples from its sum of squares in the precision of Sum. */
template <typename Sum>
Sum rmsOf (Sum sum, int numChannels, int numSamples) noexcept
{
    return std::sqrt (sum / (Sum) std::max (numSamples * numChannels, 1));
}

/** The RMS of every sample of every channel, computed in the precision of Sum; 0 for an empty block. */
template <typename Sum>
Sum rms (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    return rmsOf (sumOfSquares<Sum> (buffer, numChannels, numSamples), numChannels, numSamples);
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
