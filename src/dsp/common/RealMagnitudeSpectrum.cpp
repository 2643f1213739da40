#include "dsp/common/RealMagnitudeSpectrum.h"

#include <cmath>

RealMagnitudeSpectrum::RealMagnitudeSpectrum (int order)
    : halfSize (1 << (order - 1)), halfTransform (order - 1), spectrum ((size_t) halfSize), twiddles ((size_t) halfSize)
{
    jassert (order >= 2);
    for (int k = 0; k < halfSize; ++k)
    {
        const auto angle = -juce::MathConstants<double>::pi * k / halfSize;
        twiddles[(size_t) k] = { (float) std::cos (angle), (float) std::sin (angle) };
    }
}

void RealMagnitudeSpectrum::perform (const float* frame, float* magnitudes) noexcept
{
    // The frame read as halfSize complex samples, even + i odd (the standard lays std::complex out as two floats).
    halfTransform.perform (reinterpret_cast<const std::complex<float>*> (frame), spectrum.data(), false);

    // Z[k] = E[k] + i O[k], where E and O are the spectra of the even and the odd samples:
    // E[k] = (Z[k] + conj Z[M - k]) / 2, O[k] = (Z[k] - conj Z[M - k]) / 2i, and X[k] = E[k] + exp (-2 pi i k / N) O[k].
    const auto* z = reinterpret_cast<const float*> (spectrum.data());
    magnitudes[0] = std::abs (z[0] + z[1]);
    for (int k = 1; k < halfSize; ++k)
    {
        const auto zr = z[2 * k], zi = z[2 * k + 1];
        const auto mirrorR = z[2 * (halfSize - k)], mirrorI = -z[2 * (halfSize - k) + 1];
        const auto evenR = 0.5f * (zr + mirrorR), evenI = 0.5f * (zi + mirrorI);
        const auto oddR = 0.5f * (zi - mirrorI), oddI = -0.5f * (zr - mirrorR);
        const auto w = twiddles[(size_t) k];
        const auto xr = evenR + w.real() * oddR - w.imag() * oddI;
        const auto xi = evenI + w.real() * oddI + w.imag() * oddR;
        magnitudes[k] = std::sqrt (xr * xr + xi * xi);
    }
}
