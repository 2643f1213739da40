#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <vector>

/** The magnitudes of a real frame's spectrum, bins 0 .. size / 2 - 1, unnormalised, from the framework's complex
    transform of half the frame's size. The frame's even samples are taken as the real parts and its odd samples as
    the imaginary parts; the two halves' spectra are told apart by their conjugate symmetry and joined with one
    twiddle per bin. The framework's own real transform runs a complex one of the full size, so this does about half
    its work. Made with its tables; `perform` allocates nothing. */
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
    float nyquistMagnitude() const noexcept { return std::abs (spectrum[0].real() - spectrum[0].imag()); }

private:
    int halfSize;
    juce::dsp::FFT halfTransform;
    std::vector<std::complex<float>> spectrum;
    std::vector<std::complex<float>> twiddles; // exp (-2 pi i k / size), k < size / 2
};
