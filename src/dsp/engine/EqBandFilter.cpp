#include "dsp/engine/EqBandFilter.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define CORVANE_EQ_SSE2 1
#else
 #define CORVANE_EQ_SSE2 0
#endif

#if CORVANE_EQ_SSE2 && (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
 #include <immintrin.h>
 #define CORVANE_EQ_AVX 1
#else
 #define CORVANE_EQ_AVX 0
#endif

namespace
{
// Frames of a channel pair interleaved at a time: 1 KiB on the stack, in the cache while every band runs over it.
constexpr int chunkFrames = 128;

#if CORVANE_EQ_AVX
// Asked once when the library loads (the processor and the system must both keep the wide registers), never on
// the audio thread.
const bool wideLanes = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}();
#endif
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
            runBands (bands, pair.data(), frames, ch);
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

void EqBandFilter::runBands (std::span<EqBandFilter* const> bands, float* frames, int numFrames, int firstChannel) noexcept
{
    size_t band = 0;
#if CORVANE_EQ_AVX
    if (wideLanes)
        for (; band + 1 < bands.size(); band += 2)
            processFramesTwoBands (*bands[band], *bands[band + 1], frames, numFrames, firstChannel);
#endif
    for (; band < bands.size(); ++band)
        bands[band]->processFrames (frames, numFrames, firstChannel);
}

#if CORVANE_EQ_AVX
namespace
{
/** Two bands' coefficients and states, each band's left and right in two of the four double lanes. */
struct TwoBandLanes
{
    __m256d c0, c1, c2, d1, d2, s1, s2;
};

/** The step on four lanes at once, the same products and sums in the same order; the lanes set in Keep keep their
    states. Returns the output rounded to floats. */
template <int Keep>
__attribute__ ((target ("avx"))) inline __m128 stepLanes (TwoBandLanes& l, __m128 input) noexcept
{
    const __m256d x = _mm256_cvtps_pd (input);
    const __m256d y = _mm256_add_pd (_mm256_mul_pd (l.c0, x), l.s1);
    const __m256d s1 = _mm256_add_pd (_mm256_sub_pd (_mm256_mul_pd (l.c1, x), _mm256_mul_pd (l.d1, y)), l.s2);
    const __m256d s2 = _mm256_sub_pd (_mm256_mul_pd (l.c2, x), _mm256_mul_pd (l.d2, y));
    if constexpr (Keep == 0)
    {
        l.s1 = s1;
        l.s2 = s2;
    }
    else
    {
        l.s1 = _mm256_blend_pd (s1, l.s1, Keep);
        l.s2 = _mm256_blend_pd (s2, l.s2, Keep);
    }
    return _mm256_cvtpd_ps (y);
}

__attribute__ ((target ("avx"))) inline __m128 loadFrame (const float* frame) noexcept
{
    return _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (frame)));
}

__attribute__ ((target ("avx"))) inline void storeSecondPair (float* frame, __m128 lanes) noexcept
{
    _mm_storeh_pi (reinterpret_cast<__m64*> (frame), lanes);
}

constexpr int firstBandLanes = 0b0011, secondBandLanes = 0b1100;
} // namespace

// Two bands in the four double lanes of one AVX register, the second band one frame behind the first: lanes 0 and 1
// hold the first band's left and right, lanes 2 and 3 the second band's, which takes the first band's output of the
// frame before, rounded to float as it would be written between the bands. Each frame then costs one pass of the
// step for both bands. The first frame runs the first band alone and the last frame the second band alone (the other
// band's lanes keep their states). Only AVX is asked of the processor, so no multiply and add can be fused: the
// results are bit for bit step's.
__attribute__ ((target ("avx"))) void EqBandFilter::processFramesTwoBands (EqBandFilter& first, EqBandFilter& second, float* frames,
                                                                           int numFrames, int firstChannel) noexcept
{
    if (numFrames <= 0)
        return;

    State* const a = first.states.data() + firstChannel;
    State* const b = second.states.data() + firstChannel;
    TwoBandLanes lanes { _mm256_set_pd (second.b0, second.b0, first.b0, first.b0),
                         _mm256_set_pd (second.b1, second.b1, first.b1, first.b1),
                         _mm256_set_pd (second.b2, second.b2, first.b2, first.b2),
                         _mm256_set_pd (second.a1, second.a1, first.a1, first.a1),
                         _mm256_set_pd (second.a2, second.a2, first.a2, first.a2),
                         _mm256_set_pd (b[1].s1, b[0].s1, a[1].s1, a[0].s1),
                         _mm256_set_pd (b[1].s2, b[0].s2, a[1].s2, a[0].s2) };

    // The first band's output of the frame before, in lanes 0 and 1.
    __m128 carried = stepLanes<secondBandLanes> (lanes, loadFrame (frames));
    for (int i = 1; i < numFrames; ++i)
    {
        carried = stepLanes<0> (lanes, _mm_movelh_ps (loadFrame (frames + 2 * i), carried));
        storeSecondPair (frames + 2 * (i - 1), carried);
    }
    storeSecondPair (frames + 2 * (numFrames - 1), stepLanes<firstBandLanes> (lanes, _mm_movelh_ps (carried, carried)));

    alignas (32) double s1[4], s2[4];
    _mm256_store_pd (s1, lanes.s1);
    _mm256_store_pd (s2, lanes.s2);
    for (int ch = 0; ch < 2; ++ch)
    {
        a[ch] = { s1[ch], s2[ch] };
        b[ch] = { s1[ch + 2], s2[ch + 2] };
    }
}
#endif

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
