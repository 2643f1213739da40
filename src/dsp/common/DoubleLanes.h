#pragma once

#include "dsp/common/FloatLanes.h"

#include <complex>

/** Two doubles worked on side by side: one SSE2 register where the processor has one, two plain doubles elsewhere.
    Every operation is the double-precision operation of each lane on its own, so a lane gives bit for bit what the
    same expression written for one double gives. */
struct DoubleLanes2
{
#if CORVANE_FLOAT_LANES_SSE2
    __m128d v;

    static DoubleLanes2 all (double x) noexcept { return { _mm_set1_pd (x) }; }
    /** Two floats, each made a double. */
    static DoubleLanes2 fromFloats (const float* two) noexcept
    {
        return { _mm_cvtps_pd (_mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (two)))) };
    }
    double first() const noexcept { return _mm_cvtsd_f64 (v); }
    double second() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
    /** Lanes (1, 0). */
    DoubleLanes2 swapped() const noexcept { return { _mm_shuffle_pd (v, v, 1) }; }

    /** The real parts of a and b into reals, their imaginary parts into imaginaries. */
    static void split (const std::complex<double>& a, const std::complex<double>& b, DoubleLanes2& reals,
                       DoubleLanes2& imaginaries) noexcept
    {
        const __m128d first = _mm_loadu_pd (reinterpret_cast<const double*> (&a));
        const __m128d second = _mm_loadu_pd (reinterpret_cast<const double*> (&b));
        reals.v = _mm_unpacklo_pd (first, second);
        imaginaries.v = _mm_unpackhi_pd (first, second);
    }

    /** The first lanes of reals and imaginaries into a, the second lanes into b. */
    static void join (DoubleLanes2 reals, DoubleLanes2 imaginaries, std::complex<double>& a, std::complex<double>& b) noexcept
    {
        _mm_storeu_pd (reinterpret_cast<double*> (&a), _mm_unpacklo_pd (reals.v, imaginaries.v));
        _mm_storeu_pd (reinterpret_cast<double*> (&b), _mm_unpackhi_pd (reals.v, imaginaries.v));
    }

    friend DoubleLanes2 operator+ (DoubleLanes2 a, DoubleLanes2 b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend DoubleLanes2 operator- (DoubleLanes2 a, DoubleLanes2 b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend DoubleLanes2 operator* (DoubleLanes2 a, DoubleLanes2 b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
#else
    double v[2];

    static DoubleLanes2 all (double x) noexcept { return { { x, x } }; }
    static DoubleLanes2 fromFloats (const float* two) noexcept { return { { (double) two[0], (double) two[1] } }; }
    double first() const noexcept { return v[0]; }
    double second() const noexcept { return v[1]; }
    DoubleLanes2 swapped() const noexcept { return { { v[1], v[0] } }; }

    static void split (const std::complex<double>& a, const std::complex<double>& b, DoubleLanes2& reals,
                       DoubleLanes2& imaginaries) noexcept
    {
        reals = { { a.real(), b.real() } };
        imaginaries = { { a.imag(), b.imag() } };
    }

    static void join (DoubleLanes2 reals, DoubleLanes2 imaginaries, std::complex<double>& a, std::complex<double>& b) noexcept
    {
        a = { reals.v[0], imaginaries.v[0] };
        b = { reals.v[1], imaginaries.v[1] };
    }

    friend DoubleLanes2 operator+ (DoubleLanes2 a, DoubleLanes2 b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1] } }; }
    friend DoubleLanes2 operator- (DoubleLanes2 a, DoubleLanes2 b) noexcept { return { { a.v[0] - b.v[0], a.v[1] - b.v[1] } }; }
    friend DoubleLanes2 operator* (DoubleLanes2 a, DoubleLanes2 b) noexcept { return { { a.v[0] * b.v[0], a.v[1] * b.v[1] } }; }
#endif
};
