#pragma once

#include "dsp/common/SimpleFFT.h"

#include <cmath>
#include <vector>

/** The magnitudes of a real frame's spectrum, bins 0 .. size / 2 - 1, unnormalised, from a complex transform of half
    the frame's size. The frame's even samples are taken as the real parts and its odd samples as the imaginary parts;
    the two halves' spectra are told apart by their conjugate symmetry and joined with one twiddle per bin. The
    complex transform is the project's radix-4 one on separate real and imaginary arrays, which vectorises where the
    framework's fallback transform does not. Made with its tables; `perform` allocates nothing. */
class RealMagnitudeSpectrum
{
public:
    /** A frame of 2^order samples, order 2 or more. */
    explicit RealMagnitudeSpectrum (int order);

    int size() const noexcept { return 2 * halfSize; }
    int bins() const noexcept { return halfSize; }

    /** The magnitudes of the size() samples of the frame into bins() floats (they may be the frame's own). */
    void perform (const float* frame, float* magnitudes) noexcept;

    /** The magnitude of bin size() / 2 of the frame last performed. */
    float nyquistMagnitude() const noexcept { return std::abs (spectrumReal[0] - spectrumImag[0]); }

private:
    int halfSize;
    spectral::linear::SimpleFFT<float> halfTransform;
    std::vector<float> spectrumReal, spectrumImag;
    std::vector<float> twiddleReal, twiddleImag; // exp (-2 pi i k / size), k < size / 2
};
