#pragma once

#include "dsp/common/RealMagnitudeSpectrum.h"
#include "ui/displays/scope/ScopeSampleRing.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>

/** The scope's transform: 2048 points in LIVE, 4096 in POST (the default), each with its own Hann window. The windows
    are not normalised, so a sine of amplitude A reads A once its bin is scaled by 4 / size.

    The magnitudes come from a complex transform of half the size (RealMagnitudeSpectrum): the same magnitudes as a
    real transform of the full size but for the float rounding. */
class ScopeFft
{
public:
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
    // Their work buffers change with each transform; what a transform gives does not depend on them.
    mutable RealMagnitudeSpectrum spectrumLive { 11 };
    mutable RealMagnitudeSpectrum spectrumPost { 12 };
    juce::dsp::WindowingFunction<float> windowLive { 2048, juce::dsp::WindowingFunction<float>::hann, false };
    juce::dsp::WindowingFunction<float> windowPost { 4096, juce::dsp::WindowingFunction<float>::hann, false };
    bool liveFft = false;
    int fftOrder = 12;
    int fftSize = 4096;
};
