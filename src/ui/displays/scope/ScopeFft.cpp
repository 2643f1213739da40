/*
 * Picks the transform size and turns the newest ring samples into bin magnitudes in the caller's
 * buffer, in place.
 */
#include "ui/displays/scope/ScopeFft.h"

bool ScopeFft::setLive (bool live) noexcept
{
    if (live == liveFft)
        return false;
    liveFft = live;
    fftOrder = live ? 11 : 12;
    fftSize = 1 << fftOrder;
    return true;
}

void ScopeFft::transformNewest (const ScopeSampleRing::Samples& ring, int writePos, float* work) const noexcept
{
    ScopeSampleRing::copyNewest (ring, writePos, fftSize, work);
    (liveFft ? windowLive : windowPost).multiplyWithWindowingTable (work, (size_t) fftSize);
    auto& spectrum = liveFft ? spectrumLive : spectrumPost;
    spectrum.perform (work, work);
    const auto half = fftSize / 2;
    // The Nyquist magnitude is fetched separately into slot size / 2, so the clearing below must
    // start one slot later.
    work[half] = spectrum.nyquistMagnitude();
    juce::FloatVectorOperations::clear (work + half + 1, 2 * fftSize - half - 1);
}
