#include "dsp/common/RealMagnitudeSpectrum.h"

#include "dsp/common/ComplexLanes.h"

#include <cassert>
#include <numbers>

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
    // Four bins at a time, each lane working its bin as the loop below does: the same magnitudes bit for bit.
    const auto half = FloatLanes4::all (0.5f), minusHalf = FloatLanes4::all (-0.5f);
    for (; k + 3 < halfSize; k += 4)
    {
        const spectral::ComplexLanes4 z { FloatLanes4::loadFrom (re + k), FloatLanes4::loadFrom (im + k) };
        const auto mirror = spectral::ComplexLanes4 { FloatLanes4::loadFrom (re + halfSize - k - 3), FloatLanes4::loadFrom (im + halfSize - k - 3) }.reversed().conj();
        const auto evenR = half * (z.re + mirror.re), evenI = half * (z.im + mirror.im);
        const auto oddR = half * (z.im - mirror.im), oddI = minusHalf * (z.re - mirror.re);
        const auto twiddleR = FloatLanes4::loadFrom (wr + k), twiddleI = FloatLanes4::loadFrom (wi + k);
        const auto xr = evenR + twiddleR * oddR - twiddleI * oddI;
        const auto xi = evenI + twiddleR * oddI + twiddleI * oddR;
        squareRoot (xr * xr + xi * xi).storeTo (magnitudes + k);
    }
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
