#pragma once

#include "ui/displays/ScopeSampleRing.h"

#include <juce_dsp/juce_dsp.h>

#include <complex>
#include <cstdint>
#include <vector>

/** The scope's transform: 2048 points in LIVE, 4096 in POST (the default), each with its own Hann window. The windows
    are not normalised, so a sine of amplitude A reads A once its bin is scaled by 4 / size.

    The real samples are transformed as half as many complex ones (even samples real, odd imaginary), and the halves
    of that result are split into the real transform's bins: half the work of transforming them as complex samples
    with no imaginary part, the same magnitudes but for the float rounding. */
class ScopeFft
{
public:
    ScopeFft();

    static constexpr int maxSize = ScopeSampleRing::size;
    static constexpr int maxBins = maxSize / 2;

    /** Takes the LIVE (2048) or the POST (4096) size; returns whether the size changed. */
    bool setLive (bool live) noexcept;

    bool isLive() const noexcept { return liveFft; }
    int order() const noexcept { return fftOrder; }
    int size() const noexcept { return fftSize; }
    int numBins() const noexcept { return fftSize / 2; }

    /** Whether a work buffer is 16-byte aligned, as the vectorised window and transform want it. */
    static bool isAligned (const float* work) noexcept { return reinterpret_cast<std::uintptr_t> (work) % 16 == 0; }

    /** Windows the newest size() samples of the ring and transforms them in work (2 x maxSize floats): slots
        0 .. numBins() then hold the bins' magnitudes up to the Nyquist bin, not yet scaled, and the rest is cleared. */
    void transformNewest (const ScopeSampleRing::Samples& ring, int writePos, float* work) const noexcept;

private:
    /** A size's complex transform of half its points and the turns e^(-2 pi i k / size), k < size / 2, that split it. */
    struct HalfSizeTransform
    {
        explicit HalfSizeTransform (int order);

        juce::dsp::FFT complex;
        std::vector<std::complex<float>> turns;
    };

    HalfSizeTransform transformLive { 11 };
    HalfSizeTransform transformPost { 12 };
    juce::dsp::WindowingFunction<float> windowLive { 2048, juce::dsp::WindowingFunction<float>::hann, false };
    juce::dsp::WindowingFunction<float> windowPost { 4096, juce::dsp::WindowingFunction<float>::hann, false };
    bool liveFft = false;
    int fftOrder = 12;
    int fftSize = 4096;
};
