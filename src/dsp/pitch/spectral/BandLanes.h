#pragma once

#include "dsp/common/ComplexLanes.h"
#include "dsp/pitch/spectral/PaddedBands.h"
#include "dsp/pitch/spectral/PitchMap.h"

#include <complex>

namespace spectral::stretch
{
using spectral::ComplexLanes4;

/** Four map points: their input band positions (re) and slopes (im). */
inline ComplexLanes4 pointsAt (const PitchMap::Point* points) noexcept
{
    static_assert (sizeof (PitchMap::Point) == 2 * sizeof (float));
    return ComplexLanes4::loadFrom (&points->inputBand);
}

/** BandPosition::of in four lanes. */
struct BandPositions4
{
#if CORVANE_FLOAT_LANES_SSE2
    __m128i band;
    FloatLanes4 fraction;

    static BandPositions4 of (FloatLanes4 positions, int bands) noexcept
    {
        // NaN passes the first clamp and takes band -2 from the second.
        const auto lowest = _mm_set1_ps (-2.0f), highest = _mm_set1_ps ((float) bands + 1.0f);
        const auto clamped = _mm_min_ps (highest, _mm_max_ps (lowest, positions.v));
        const auto held = _mm_max_ps (clamped, lowest);
        auto band = _mm_cvttps_epi32 (held);
        band = _mm_add_epi32 (band, _mm_castps_si128 (_mm_cmpgt_ps (_mm_cvtepi32_ps (band), held)));
        return { band, { _mm_sub_ps (clamped, _mm_cvtepi32_ps (band)) } };
    }

    template <int lane>
    int bandOf() const noexcept
    {
        return _mm_cvtsi128_si32 (_mm_shuffle_epi32 (band, _MM_SHUFFLE (lane, lane, lane, lane)));
    }
#else
    BandPosition lanes[4];

    static BandPositions4 of (FloatLanes4 positions, int bands) noexcept
    {
        return { { BandPosition::of (positions.v[0], bands), BandPosition::of (positions.v[1], bands),
                   BandPosition::of (positions.v[2], bands), BandPosition::of (positions.v[3], bands) } };
    }
#endif
};

/** Four complex reads at once: lane k holds bands.at (position k) bit for bit. */
inline ComplexLanes4 readAt (const PaddedBands<std::complex<float>>& bands, const BandPositions4& at) noexcept
{
#if CORVANE_FLOAT_LANES_SSE2
    // One load per lane takes its band and the next (re, im, next re, next im); the transpose turns the four
    // lanes' loads into the four parts' lanes.
    const auto* pairs = reinterpret_cast<const float*> (bands.data());
    FloatLanes4 low { _mm_loadu_ps (pairs + 2 * at.bandOf<0>()) };
    FloatLanes4 lowImag { _mm_loadu_ps (pairs + 2 * at.bandOf<1>()) };
    FloatLanes4 high { _mm_loadu_ps (pairs + 2 * at.bandOf<2>()) };
    FloatLanes4 highImag { _mm_loadu_ps (pairs + 2 * at.bandOf<3>()) };
    transpose (low, lowImag, high, highImag);
    return { low + (high - low) * at.fraction, lowImag + (highImag - lowImag) * at.fraction };
#else
    const std::complex<float> values[] = { bands.at (at.lanes[0]), bands.at (at.lanes[1]), bands.at (at.lanes[2]), bands.at (at.lanes[3]) };
    return ComplexLanes4::loadFrom (values);
#endif
}

/** Four real reads at once from values at band positions: lane k holds the value linear between values[band k]
    and values[band k + 1] at fraction k, as PaddedBands::at computes it. */
inline FloatLanes4 readAt (const float* values, const BandPositions4& at) noexcept
{
#if CORVANE_FLOAT_LANES_SSE2
    // One load per lane takes its band and the next; interleaved, then split into the bands and the next ones.
    const auto pair = [values] (int band)
    { return _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (values + band)); };
    const auto first = _mm_unpacklo_ps (pair (at.bandOf<0>()), pair (at.bandOf<1>()));
    const auto second = _mm_unpacklo_ps (pair (at.bandOf<2>()), pair (at.bandOf<3>()));
    const FloatLanes4 low { _mm_movelh_ps (first, second) }, high { _mm_movehl_ps (second, first) };
    return low + (high - low) * at.fraction;
#else
    const auto read = [values] (BandPosition p)
    { return values[p.band] + (values[p.band + 1] - values[p.band]) * p.fraction; };
    return FloatLanes4::of (read (at.lanes[0]), read (at.lanes[1]), read (at.lanes[2]), read (at.lanes[3]));
#endif
}

/** Four real reads at once: lane k holds bands.at (position k) bit for bit. */
inline FloatLanes4 readAt (const PaddedBands<float>& bands, const BandPositions4& at) noexcept
{
    return readAt (bands.data(), at);
}

} // namespace spectral::stretch
