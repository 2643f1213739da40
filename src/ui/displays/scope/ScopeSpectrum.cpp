/*
 * Turns the shown source's newest audio into the spectrum curve. An update drains the FIFO into
 * the ring and, when new samples came and the ring holds a full transform, measures the
 * magnitudes, smooths the display and rebuilds the path, each step reading what the one before
 * wrote. The ScopePanel methods at the end choose the FIFOs and hand over the tick's number, time
 * and plot.
 */
#include "ui/displays/scope/ScopeSpectrum.h"

#include "diagnostics/LoadLog.h"
#include "ui/displays/scope/ScopePanel.h"

#include <atomic>

namespace
{
constexpr float quietestBin = 1.0e-9f;
// This is -100 dB, below the -80 dB floor of spectrumHeight, so cutting to 0 here cannot be seen.
constexpr float quietestDisplay = 1.0e-5f;

/** Whether this process has reported a misaligned work buffer. */
std::atomic<bool> misalignmentReported { false };
} // namespace

void ScopeSpectrum::setLiveFft (bool live) noexcept
{
    // Read before setLive, which may change it; the spectra below are moved from this old grid to
    // the new one.
    const int oldBins = fft.numBins();
    if (! fft.setLive (live))
        return;
    ringCount = std::min (ringCount, fft.size());
    spectrumLastTime = 0.0;
    for (auto* bins : { binMagnitudes.data(), rawMagnitudes.data(), displaySpectrum.data() })
        ScopeSpectrumMath::followBinGrid (bins, oldBins, fft.numBins());
    micPre.followBinGrid (oldBins, fft.numBins());
}

void ScopeSpectrum::clearHistory() noexcept
{
    sampleRing.fill (0.0f);
    ringWritePos = 0;
    ringCount = 0;
    spectrumLastTime = 0.0;
    binMagnitudes.fill (0.0f);
    rawMagnitudes.fill (0.0f);
    displaySpectrum.fill (0.0f);
    undrained.reset();
}

bool ScopeSpectrum::update (SpscSampleFifo<32768>* source, const ScopeFrame& frame)
{
    if (source == nullptr || ! workBufferUsable (fftData.data()))
        return false;
    if (undrained.mustEmptyBefore (frame.index))
    {
        // When the clear fails the watch stays pending, so the next update tries again before it
        // reads anything.
        if (! source->tryClear())
            return false;
        undrained.emptied();
        ringCount = 0; // what the ring holds is older still
    }
    if (ScopeSampleRing::drain (*source, sampleRing, ringWritePos, ringCount) == 0 || ringCount < fft.size())
        return false;

    measure();
    smoothDisplay (frame.now);
    rebuildSpectrumPath (frame.plot, frame.sampleRate);
    ++updateCount;
    return true;
}

void ScopeSpectrum::measure() noexcept
{
    const int numBins = fft.numBins();
    fft.transformNewest (sampleRing, ringWritePos, fftData.data());

    // A transform's magnitudes grow with its length; dividing by the size keeps LIVE and POST at
    // the same level.
    const float scale = 4.0f / (float) fft.size();
    for (int i = 0; i < numBins; ++i)
    {
        const float m = fftData[(size_t) i] * scale;
        binMagnitudes[(size_t) i] = m < quietestBin ? 0.0f : m;
    }
    // Must come before the average, which overwrites binMagnitudes in place.
    std::copy_n (binMagnitudes.begin(), numBins, rawMagnitudes.begin());
    ScopeSpectrumMath::averageNeighbours (binMagnitudes.data(), numBins, runningSums.data());
}

void ScopeSpectrum::smoothDisplay (double now) noexcept
{
    const float share = ScopeSpectrumMath::smoothingShare (now, spectrumLastTime);
    spectrumLastTime = now;
    const float keep = 1.0f - share;
    const int numBins = fft.numBins();
    const float* target = binMagnitudes.data();
    float* shown = displaySpectrum.data();
    for (int i = 0; i < numBins; ++i) // written without a branch, so that it vectorises
    {
        const float moved = share * target[i] + keep * shown[i];
        // A pure decay only creeps toward 0; the cut ends it before the values become slow
        // denormals.
        shown[i] = moved < quietestDisplay ? 0.0f : moved;
    }
}

void ScopeSpectrum::rebuildSpectrumPath (juce::Rectangle<int> plot, double sampleRate)
{
    ScopeSpectrumMath::rebuildPath (spectrumPath, tracePoints, plot, sampleRate, fft.size(), fft.numBins(), displaySpectrum.data(),
                                    ScopeSpectrumMath::spectrumHeight);
}

bool ScopeSpectrum::workBufferUsable (const float* work)
{
    if (ScopeFft::isAligned (work))
        return true;
    // The exchange sets the flag and returns its old value in one step, so just one caller logs.
    if (! misalignmentReported.exchange (true))
        cvAppendLoadLog ("ScopePanel: fftData not SIMD-aligned; skipping FFT");
    return false;
}

void ScopePanel::updateSpectrum()
{
    auto* source = currentMode == ScopeMode::output ? outputFifo : inputFifo;
    // framesRun lets the watch notice frames on which this FIFO was not drained.
    spectrum->update (source, { framesRun, lastTickTime, plotBounds, sampleRate });
}

void ScopePanel::updateMicPreCurve()
{
    spectrum->micPre.update (micPreInFifo, micPreOutFifo, spectrum->transform(), { framesRun, lastTickTime, plotBounds, sampleRate });
}
