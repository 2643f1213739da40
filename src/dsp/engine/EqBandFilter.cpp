#include "dsp/engine/EqBandFilter.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define CORVANE_EQ_SSE2 1
#else
 #define CORVANE_EQ_SSE2 0
#endif

namespace
{
// Frames of a channel pair interleaved at a time: 1 KiB on the stack, in the cache while every band runs over it.
constexpr int chunkFrames = 128;
} // namespace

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
    EqBandFilter* const self = this;
    processInTurn ({ &self, 1 }, block, std::min (numChannels, (int) states.size()));
}

void EqBandFilter::processInTurn (std::span<EqBandFilter* const> bands, juce::AudioBuffer<float>& block, int numChannels) noexcept
{
    if (bands.empty())
        return;

    const int numSamples = block.getNumSamples();
    int ch = 0;
    for (; ch + 1 < numChannels; ch += 2)
    {
        float* left = block.getWritePointer (ch);
        float* right = block.getWritePointer (ch + 1);
        alignas (16) std::array<float, 2 * chunkFrames> pair;

        for (int start = 0; start < numSamples; start += chunkFrames)
        {
            const int frames = std::min (chunkFrames, numSamples - start);
            for (int i = 0; i < frames; ++i)
            {
                pair[(size_t) (2 * i)] = left[start + i];
                pair[(size_t) (2 * i + 1)] = right[start + i];
            }
            for (auto* band : bands)
                band->processFrames (pair.data(), frames, ch);
            for (int i = 0; i < frames; ++i)
            {
                left[start + i] = pair[(size_t) (2 * i)];
                right[start + i] = pair[(size_t) (2 * i + 1)];
            }
        }
    }

    if (ch < numChannels)
        for (auto* band : bands)
            band->processChannel (block.getWritePointer (ch), numSamples, ch);
}

void EqBandFilter::processFrames (float* frames, int numFrames, int firstChannel) noexcept
{
    auto& left = states[(size_t) firstChannel];
    auto& right = states[(size_t) firstChannel + 1];

#if CORVANE_EQ_SSE2
    // The same products and sums in the same order as step, in two double lanes: the results are bit for bit step's
    // as long as the compiler does not fuse step's multiplies and adds (the x86-64 baseline has no FMA; a build for
    // a wider target needs -ffp-contract=off on this file to keep the two paths equal).
    const __m128d c0 = _mm_set1_pd (b0), c1 = _mm_set1_pd (b1), c2 = _mm_set1_pd (b2);
    const __m128d d1 = _mm_set1_pd (a1), d2 = _mm_set1_pd (a2);
    __m128d s1 = _mm_set_pd (right.s1, left.s1);
    __m128d s2 = _mm_set_pd (right.s2, left.s2);

    for (int i = 0; i < numFrames; ++i)
    {
        auto* frame = reinterpret_cast<__m128i*> (frames + 2 * i);
        const __m128d x = _mm_cvtps_pd (_mm_castsi128_ps (_mm_loadl_epi64 (frame)));
        const __m128d y = _mm_add_pd (_mm_mul_pd (c0, x), s1);
        s1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (c1, x), _mm_mul_pd (d1, y)), s2);
        s2 = _mm_sub_pd (_mm_mul_pd (c2, x), _mm_mul_pd (d2, y));
        _mm_storel_epi64 (frame, _mm_castps_si128 (_mm_cvtpd_ps (y)));
    }

    _mm_storel_pd (&left.s1, s1);
    _mm_storeh_pd (&right.s1, s1);
    _mm_storel_pd (&left.s2, s2);
    _mm_storeh_pd (&right.s2, s2);
#else
    auto l = left, r = right;
    for (int i = 0; i < numFrames; ++i)
    {
        frames[2 * i] = (float) step (l, (double) frames[2 * i]);
        frames[2 * i + 1] = (float) step (r, (double) frames[2 * i + 1]);
    }
    left = l;
    right = r;
#endif
}

void EqBandFilter::processChannel (float* samples, int numSamples, int channel) noexcept
{
    auto state = states[(size_t) channel];
    for (int i = 0; i < numSamples; ++i)
        samples[i] = (float) step (state, (double) samples[i]);
    states[(size_t) channel] = state;
}
