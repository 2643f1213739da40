#pragma once

#include "dsp/common/FloatLanes.h"

#include <complex>

namespace spectral
{
/** The lanes of x in the opposite order. */
inline FloatLanes4 reversedLanes (FloatLanes4 x) noexcept
{
#if CORVANE_FLOAT_LANES_SSE2
    return { _mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (0, 1, 2, 3)) };
#else
    return FloatLanes4::of (x.v[3], x.v[2], x.v[1], x.v[0]);
#endif
}

/** Four complex values side by side, real parts in one set of lanes and imaginary parts in the other. Each lane
    gives bit for bit what the same expression on one complex float gives, with products written out plainly
    (real re*re - im*im, imaginary re*im + im*re, no recovery of infinite parts), as radix4::Complex computes them. */
struct ComplexLanes4
{
    FloatLanes4 re, im;

    /** Four pairs of floats: complex values, or any struct of two floats such as the map's points. */
    static ComplexLanes4 loadFrom (const float* pairs) noexcept
    {
#if CORVANE_FLOAT_LANES_SSE2
        const auto first = _mm_loadu_ps (pairs), second = _mm_loadu_ps (pairs + 4);
        return { { _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0)) }, { _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1)) } };
#else
        return { FloatLanes4::of (pairs[0], pairs[2], pairs[4], pairs[6]), FloatLanes4::of (pairs[1], pairs[3], pairs[5], pairs[7]) };
#endif
    }

    static ComplexLanes4 loadFrom (const std::complex<float>* values) noexcept { return loadFrom (reinterpret_cast<const float*> (values)); }

    void storeTo (std::complex<float>* values) const noexcept
    {
        auto* pairs = reinterpret_cast<float*> (values);
#if CORVANE_FLOAT_LANES_SSE2
        _mm_storeu_ps (pairs, _mm_unpacklo_ps (re.v, im.v));
        _mm_storeu_ps (pairs + 4, _mm_unpackhi_ps (re.v, im.v));
#else
        for (int k = 0; k < 4; ++k)
        {
            pairs[2 * k] = re.v[k];
            pairs[2 * k + 1] = im.v[k];
        }
#endif
    }

    /** The lanes in the opposite order. */
    ComplexLanes4 reversed() const noexcept { return { reversedLanes (re), reversedLanes (im) }; }

    ComplexLanes4 conj() const noexcept { return { re, im * FloatLanes4::all (-1.0f) }; }
    ComplexLanes4 timesI() const noexcept { return { im * FloatLanes4::all (-1.0f), re }; }

    friend ComplexLanes4 operator+ (ComplexLanes4 a, ComplexLanes4 b) noexcept { return { a.re + b.re, a.im + b.im }; }
    friend ComplexLanes4 operator- (ComplexLanes4 a, ComplexLanes4 b) noexcept { return { a.re - b.re, a.im - b.im }; }

    friend ComplexLanes4 operator* (ComplexLanes4 a, ComplexLanes4 b) noexcept
    {
        return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re };
    }

    friend ComplexLanes4 operator* (ComplexLanes4 a, FloatLanes4 scale) noexcept { return { a.re * scale, a.im * scale }; }
    friend ComplexLanes4 operator/ (ComplexLanes4 a, FloatLanes4 divisor) noexcept { return { a.re / divisor, a.im / divisor }; }
};
} // namespace spectral
