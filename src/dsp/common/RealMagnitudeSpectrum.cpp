#include "dsp/common/RealMagnitudeSpectrum.h"

#include <cassert>
#include <numbers>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define CORVANE_REAL_SPLIT_SSE2 1
#else
 #define CORVANE_REAL_SPLIT_SSE2 0
#endif

RealMagnitudeSpectrum::RealMagnitudeSpectrum (int order)
    : halfSize (1 << (order - 1)),
      spectrumReal ((size_t) halfSize),
      spectrumImag ((size_t) halfSize),
      twiddleReal ((size_t) halfSize),
      twiddleImag ((size_t) halfSize)
{
    assert (order >= 2);
    halfTransform.resize ((size_t) halfSize);
    for (int k = 0; k < halfSize; ++k)
    {
        const auto angle = -std::numbers::pi * k / halfSize;
        twiddleReal[(size_t) k] = (float) std::cos (angle);
        twiddleImag[(size_t) k] = (float) std::sin (angle);
    }
}

void RealMagnitudeSpectrum::perform (const float* frame, float* magnitudes) noexcept
{
    // The frame read as halfSize complex samples, even + i odd, transformed in place.
    auto* re = spectrumReal.data();
    auto* im = spectrumImag.data();
    for (int n = 0; n < halfSize; ++n)
    {
        re[n] = frame[2 * n];
        im[n] = frame[2 * n + 1];
    }
    halfTransform.fft (re, im, re, im);

    // Z[k] = E[k] + i O[k], where E and O are the spectra of the even and the odd samples:
    // E[k] = (Z[k] + conj Z[M - k]) / 2, O[k] = (Z[k] - conj Z[M - k]) / 2i, and X[k] = E[k] + exp (-2 pi i k / N) O[k].
    const auto* wr = twiddleReal.data();
    const auto* wi = twiddleImag.data();
    magnitudes[0] = std::abs (re[0] + im[0]);
    int k = 1;
#if CORVANE_REAL_SPLIT_SSE2
    // Four bins at a time, each lane working its bin as the loop below does: the same magnitudes bit for bit.
    const auto half = _mm_set1_ps (0.5f), minusHalf = _mm_set1_ps (-0.5f), signBit = _mm_set1_ps (-0.0f);
    const auto reversed = [] (__m128 v)
    { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (0, 1, 2, 3)); };
    for (; k + 3 < halfSize; k += 4)
    {
        const auto zr = _mm_loadu_ps (re + k), zi = _mm_loadu_ps (im + k);
        const auto mirrorR = reversed (_mm_loadu_ps (re + halfSize - k - 3));
        const auto mirrorI = _mm_xor_ps (reversed (_mm_loadu_ps (im + halfSize - k - 3)), signBit);
        const auto evenR = _mm_mul_ps (half, _mm_add_ps (zr, mirrorR)), evenI = _mm_mul_ps (half, _mm_add_ps (zi, mirrorI));
        const auto oddR = _mm_mul_ps (half, _mm_sub_ps (zi, mirrorI)), oddI = _mm_mul_ps (minusHalf, _mm_sub_ps (zr, mirrorR));
        const auto twiddleR = _mm_loadu_ps (wr + k), twiddleI = _mm_loadu_ps (wi + k);
        const auto xr = _mm_sub_ps (_mm_add_ps (evenR, _mm_mul_ps (twiddleR, oddR)), _mm_mul_ps (twiddleI, oddI));
        const auto xi = _mm_add_ps (_mm_add_ps (evenI, _mm_mul_ps (twiddleR, oddI)), _mm_mul_ps (twiddleI, oddR));
        _mm_storeu_ps (magnitudes + k, _mm_sqrt_ps (_mm_add_ps (_mm_mul_ps (xr, xr), _mm_mul_ps (xi, xi))));
    }
#endif
    for (; k < halfSize; ++k)
    {
        const auto zr = re[k], zi = im[k];
        const auto mirrorR = re[halfSize - k], mirrorI = -im[halfSize - k];
        const auto evenR = 0.5f * (zr + mirrorR), evenI = 0.5f * (zi + mirrorI);
        const auto oddR = 0.5f * (zi - mirrorI), oddI = -0.5f * (zr - mirrorR);
        const auto xr = evenR + wr[k] * oddR - wi[k] * oddI;
        const auto xi = evenI + wr[k] * oddI + wi[k] * oddR;
        magnitudes[k] = std::sqrt (xr * xr + xi * xi);
    }
}
