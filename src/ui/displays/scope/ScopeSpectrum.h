#pragma once

#include "ui/displays/scope/ScopeFft.h"
#include "ui/displays/scope/ScopeFrame.h"
#include "ui/displays/scope/ScopeMicPreCurve.h"
#include "ui/displays/scope/ScopeSampleRing.h"
#include "ui/displays/scope/ScopeSpectrumMath.h"

#include <array>
#include <cstdint>

/** The scope's spectrum: the newest samples of the shown source, the magnitudes the screen shows and their path, and
    the mic-pre curve that is drawn with it.

    Every tick drains the shown source's FIFO into the ring; once the ring holds one transform's length, the newest
    samples are windowed and transformed, each bin is averaged with its neighbours and the display moves toward the
    result with a time constant of 0.18 s. An empty or busy FIFO leaves everything as it was. Message thread only; a
    steady update allocates nothing. */
struct ScopeSpectrum
{
    static constexpr int ringSize = ScopeSampleRing::size;
    static constexpr int maxBins = ScopeFft::maxBins;

    ScopeSampleRing::Samples sampleRing {}; ///< the newest samples of the shown source
    int ringWritePos = 0;                   ///< the next write index
    int ringCount = 0;                      ///< how many of the ring's samples are valid
    alignas (16) std::array<float, 2 * ScopeFft::maxSize> fftData {};
    std::array<float, maxBins> binMagnitudes {}; ///< the scaled magnitudes, then their neighbour average
    std::array<float, maxBins> rawMagnitudes {}; ///< the scaled magnitudes before the average
    std::array<float, maxBins> displaySpectrum {};
    double spectrumLastTime = 0.0; ///< seconds of the last display smoothing; 0: none yet
    juce::Path spectrumPath;
    ScopeSpectrumMath::PathPoints tracePoints; ///< the path's points, and where they read the display spectrum
    ScopeMicPreCurve micPre;

    /** The transform in use: LIVE or POST, its order, size and bin count. */
    const ScopeFft& transform() const noexcept { return fft; }

    /** Takes the LIVE (2048-point) or POST (4096-point) transform when the processing mode changed; nothing when it is
        the one in use. The ring keeps at most one new transform's length, the smoothing clock starts over, and the
        spectra move to the new bin grid so the picture carries over. */
    void setLiveFft (bool live) noexcept;

    /** Forgets the samples and the spectra, as a change of source does, and empties the shown FIFO before its next
        drain, so that nothing shows until one transform's length of new audio has arrived. */
    void clearHistory() noexcept;

    /** One tick's update from the shown source (null: none); returns whether the display moved. */
    bool update (SpscSampleFifo<32768>* source, const ScopeFrame& frame);

    /** Rebuilds the path from the display spectrum: -80 dB on the plot's bottom edge, 0 dB on its top. */
    void rebuildSpectrumPath (juce::Rectangle<int> plot, double sampleRate);

    /** Rises by one with every update that moved the display. */
    std::uint64_t getUpdateCount() const noexcept { return updateCount; }

    /** Whether a transform work buffer is fit for the vectorised transform (16-byte aligned); the first one in the
        process that is not is reported to the load log. */
    static bool workBufferUsable (const float* work);

private:
    void measure() noexcept;
    void smoothDisplay (double now) noexcept;

    ScopeFft fft;
    std::array<double, maxBins + 1> runningSums {};
    UndrainedFifoWatch undrained;
    std::uint64_t updateCount = 0;
};
