/*
 * Runs one timed listen that ends by itself: a start resets the window and the sums, and each
 * later step feeds both until the window reports that it has finished.
 */
#include "editor/SpectrumListenPass.h"

void SpectrumListenPass::start (double requiredVoicedSeconds, double maxSeconds, double nowSeconds, std::uint64_t spectrumUpdateCount)
{
    listening = true;
    window.start (requiredVoicedSeconds, maxSeconds, nowSeconds);
    sums = {};
    lastSpectrumUpdate = spectrumUpdateCount;
}

bool SpectrumListenPass::step (const AutoTickInput& input, const SpectrumSnapshot& spectrum, const SpectrumBandLevel::BandSet& bands)
{
    if (! listening)
        return false;

    const auto frame = window.push (input.level, input.peak, input.nowSeconds);
    const bool fresh = spectrum.updateCount != lastSpectrumUpdate;
    // Stored on unvoiced ticks too, so a spectrum that moved during silence is not counted on the
    // next voiced one.
    lastSpectrumUpdate = spectrum.updateCount;
    if (frame.voiced && fresh)
        SpectrumBandLevel::addFrame (sums, bands, spectrum.magnitudes, spectrum.numBins, spectrum.sampleRate);

    if (! frame.finished)
        return false;
    listening = false;
    return true;
}
