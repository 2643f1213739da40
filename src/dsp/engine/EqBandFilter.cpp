#include "dsp/engine/EqBandFilter.h"

#include "platform/ProcessorFeatures.h"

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
// Frames of a channel pair interleaved at a time: 4 KiB on the stack, in the cache while every band runs over it. Each
// chunk fills and drains the bands' pipeline once, so longer chunks spend less on that.
constexpr int chunkFrames = 512;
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

#if CORVANE_EQ_AVX
namespace
{
const EqBandFilter passThroughBand; // a band made by no one: its coefficients pass the input through
} // namespace

/** Two bands' coefficients and states for a channel pair, each band's left and right in two of the four double lanes
    of an AVX register (lanes 0 and 1 the first band's, 2 and 3 the second's). */
struct EqBandLanes
{
    __m256d c0, c1, c2, d1, d2, s1, s2;

    /** A value of the first band in lanes 0 and 1, of the second in 2 and 3. */
    __attribute__ ((target ("avx"))) static __m256d bandLanes (double first, double second) noexcept
    {
        return _mm256_set_pd (second, second, first, first);
    }

    /** Without a second band its lanes pass their input through (and keep no state). */
    __attribute__ ((target ("avx"))) static EqBandLanes of (const EqBandFilter& first, const EqBandFilter* second, int firstChannel) noexcept
    {
        const auto* a = first.states.data() + firstChannel;
        const EqBandFilter::State none[2] {};
        const auto* b = second != nullptr ? second->states.data() + firstChannel : none;
        const auto& other = second != nullptr ? *second : passThroughBand;
        return { bandLanes (first.b0, other.b0), bandLanes (first.b1, other.b1), bandLanes (first.b2, other.b2),
                 bandLanes (first.a1, other.a1), bandLanes (first.a2, other.a2),
                 _mm256_set_pd (b[1].s1, b[0].s1, a[1].s1, a[0].s1), _mm256_set_pd (b[1].s2, b[0].s2, a[1].s2, a[0].s2) };
    }

    __attribute__ ((target ("avx"))) void storeStates (EqBandFilter& first, EqBandFilter* second, int firstChannel) const noexcept
    {
        alignas (32) double states1[4], states2[4];
        _mm256_store_pd (states1, s1);
        _mm256_store_pd (states2, s2);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            first.states[(size_t) firstChannel + ch] = { states1[ch], states2[ch] };
            if (second != nullptr)
                second->states[(size_t) firstChannel + ch] = { states1[ch + 2], states2[ch + 2] };
        }
    }
};

namespace
{
/** The step on four lanes at once, the same products and sums in the same order; the lanes set in Keep keep their
    states. Returns the output rounded to floats. */
template <int Keep>
__attribute__ ((target ("avx"))) inline __m128 stepLanes (EqBandLanes& l, __m128 input) noexcept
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

/** The step on four lanes, where only the bands marked active take their new states. */
__attribute__ ((target ("avx"))) inline __m128 stepActiveLanes (EqBandLanes& l, __m128 input, bool firstActive, bool secondActive) noexcept
{
    const auto firstMask = -(long long) firstActive, secondMask = -(long long) secondActive;
    const __m256d active = _mm256_castsi256_pd (_mm256_set_epi64x (secondMask, secondMask, firstMask, firstMask));
    const __m256d s1 = l.s1, s2 = l.s2;
    const __m128 y = stepLanes<0> (l, input);
    l.s1 = _mm256_blendv_pd (s1, l.s1, active);
    l.s2 = _mm256_blendv_pd (s2, l.s2, active);
    return y;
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

// The bands below run one behind the other in the lanes, each a frame behind the band before it and fed that band's
// output rounded to float, as it would be written between the bands: each frame then costs one pass of the step for
// all of them. Only AVX is asked of the processor, so no multiply and add can be fused: the results are bit for bit
// the band-by-band step's.

/** Two bands in one register: the first frame runs the first band alone, the last frame the second alone. */
__attribute__ ((target ("avx"))) void processTwoBands (EqBandFilter& first, EqBandFilter& second, float* frames, int numFrames,
                                                       int firstChannel) noexcept
{
    auto lanes = EqBandLanes::of (first, &second, firstChannel);

    // The first band's output of the frame before, in lanes 0 and 1.
    __m128 carried = stepLanes<secondBandLanes> (lanes, loadFrame (frames));
    // Four steps a turn, the loop's own counting and branching shared among them.
 #pragma GCC unroll 4
    for (int i = 1; i < numFrames; ++i)
    {
        carried = stepLanes<0> (lanes, _mm_movelh_ps (loadFrame (frames + 2 * i), carried));
        storeSecondPair (frames + 2 * (i - 1), carried);
    }
    storeSecondPair (frames + 2 * (numFrames - 1), stepLanes<firstBandLanes> (lanes, _mm_movelh_ps (carried, carried)));

    lanes.storeStates (first, &second, firstChannel);
}

/** Three or four bands in two registers (the fourth lanes idle with three). At step t band k takes frame t - k: after
    the step the first register holds the outputs of band 0 at frame t and band 1 at t - 1, the second those of band 2
    at t - 2 and band 3 at t - 3; the last band's output is written back. The first and last steps run only the bands
    that have a frame. */
template <int Bands, bool Edge>
__attribute__ ((target ("avx"))) inline void stepBands (EqBandLanes& front, EqBandLanes& back, __m128& frontOut, __m128& backOut,
                                                        float* frames, int numFrames, int t) noexcept
{
    const __m128 input = ! Edge || t < numFrames ? loadFrame (frames + 2 * t) : _mm_setzero_ps();
    const __m128 frontIn = _mm_movelh_ps (input, frontOut);
    const __m128 backIn = _mm_shuffle_ps (frontOut, backOut, _MM_SHUFFLE (1, 0, 3, 2));
    const auto hasFrame = [t, numFrames] (int band)
    { return ! Edge || (band < Bands && t - band >= 0 && t - band < numFrames); };

    if constexpr (Edge)
    {
        frontOut = stepActiveLanes (front, frontIn, hasFrame (0), hasFrame (1));
        backOut = stepActiveLanes (back, backIn, hasFrame (2), hasFrame (3));
    }
    else
    {
        frontOut = stepLanes<0> (front, frontIn);
        backOut = stepLanes<0> (back, backIn);
    }

    if (hasFrame (Bands - 1))
    {
        float* const frame = frames + 2 * (t - (Bands - 1));
        if constexpr (Bands == 4)
            storeSecondPair (frame, backOut);
        else
            _mm_storel_pi (reinterpret_cast<__m64*> (frame), backOut);
    }
}

template <int Bands>
__attribute__ ((target ("avx"))) void processBands (EqBandFilter* const* bands, float* frames, int numFrames, int firstChannel) noexcept
{
    static_assert (Bands == 3 || Bands == 4);
    EqBandFilter* const last = Bands == 4 ? bands[3] : nullptr;
    auto front = EqBandLanes::of (*bands[0], bands[1], firstChannel);
    auto back = EqBandLanes::of (*bands[2], last, firstChannel);
    __m128 frontOut = _mm_setzero_ps(), backOut = _mm_setzero_ps();

    int t = 0;
    for (; t < Bands - 1; ++t)
    {
        stepBands<Bands, true> (front, back, frontOut, backOut, frames, numFrames, t);
    }
    // Four steps a turn, as in processTwoBands.
 #pragma GCC unroll 4
    for (; t < numFrames; ++t)
        stepBands<Bands, false> (front, back, frontOut, backOut, frames, numFrames, t);
    for (; t < numFrames + Bands - 1; ++t)
        stepBands<Bands, true> (front, back, frontOut, backOut, frames, numFrames, t);

    front.storeStates (*bands[0], bands[1], firstChannel);
    back.storeStates (*bands[2], last, firstChannel);
}
} // namespace
#endif

void EqBandFilter::runBands (std::span<EqBandFilter* const> bands, float* frames, int numFrames, int firstChannel) noexcept
{
    if (numFrames <= 0)
        return;

    size_t band = 0;
#if CORVANE_EQ_AVX
    if (ProcessorFeatures::hasAvx())
    {
        // Four bands at a time; three left cost what four do, two go in one register, one alone.
        for (; band + 4 <= bands.size(); band += 4)
            processBands<4> (bands.data() + band, frames, numFrames, firstChannel);
        if (band + 3 == bands.size())
            processBands<3> (bands.data() + band, frames, numFrames, firstChannel);
        else if (band + 2 == bands.size())
            processTwoBands (*bands[band], *bands[band + 1], frames, numFrames, firstChannel);
        if (band + 1 != bands.size())
            return;
    }
#endif
    for (; band < bands.size(); ++band)
        bands[band]->processFrames (frames, numFrames, firstChannel);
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
