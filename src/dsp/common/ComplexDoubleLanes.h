#pragma once

#include "dsp/common/FloatLanes.h"

#include <complex>

/** One complex double in one SSE2 register (real part in the first lane), two plain doubles elsewhere. Products are
    written out plainly (real re*re - im*im, imaginary re*im + im*re, no recovery of infinite parts) and every lane
    gives bit for bit what the same expression on plain doubles gives: a negated factor's product is the negated
    product, a sum does not depend on the order of its two terms, and a - b is a + (-b). */
struct ComplexDoubleLanes
{
    /** A factor that many values are multiplied by, laid out for it: (re, re) and (-im, im). */
    struct Factor
    {
        double real[2], signedImag[2];

        static Factor of (double re, double im) noexcept { return { { re, re }, { -im, im } }; }

        /** The conjugate's layout. */
        Factor conj() const noexcept { return { { real[0], real[1] }, { -signedImag[0], -signedImag[1] } }; }
    };

#if CORVANE_FLOAT_LANES_SSE2
    __m128d v;

    static ComplexDoubleLanes loadFrom (const std::complex<double>* z) noexcept
    {
        return { _mm_loadu_pd (reinterpret_cast<const double*> (z)) };
    }
    void storeTo (std::complex<double>* z) const noexcept { _mm_storeu_pd (reinterpret_cast<double*> (z), v); }

    /** i z = (-im, re). */
    ComplexDoubleLanes timesI() const noexcept
    {
        return { _mm_xor_pd (_mm_shuffle_pd (v, v, 1), _mm_set_pd (0.0, -0.0)) };
    }

    /** z w for a factor w: (re w.re + im (-w.im), im w.re + re w.im). */
    ComplexDoubleLanes operator* (const Factor& w) const noexcept
    {
        const __m128d scaled = _mm_mul_pd (v, _mm_loadu_pd (w.real));
        const __m128d turned = _mm_mul_pd (_mm_shuffle_pd (v, v, 1), _mm_loadu_pd (w.signedImag));
        return { _mm_add_pd (scaled, turned) };
    }

    friend ComplexDoubleLanes operator+ (ComplexDoubleLanes a, ComplexDoubleLanes b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend ComplexDoubleLanes operator- (ComplexDoubleLanes a, ComplexDoubleLanes b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
#else
    double re, im;

    static ComplexDoubleLanes loadFrom (const std::complex<double>* z) noexcept { return { z->real(), z->imag() }; }
    void storeTo (std::complex<double>* z) const noexcept { *z = { re, im }; }

    ComplexDoubleLanes timesI() const noexcept { return { -im, re }; }

    ComplexDoubleLanes operator* (const Factor& w) const noexcept
    {
        return { re * w.real[0] + im * w.signedImag[0], im * w.real[1] + re * w.signedImag[1] };
    }

    friend ComplexDoubleLanes operator+ (ComplexDoubleLanes a, ComplexDoubleLanes b) noexcept { return { a.re + b.re, a.im + b.im }; }
    friend ComplexDoubleLanes operator- (ComplexDoubleLanes a, ComplexDoubleLanes b) noexcept { return { a.re - b.re, a.im - b.im }; }
#endif
};
