#pragma once

#include <array>

/** The scope's spectrum: the newest samples of the shown source and the magnitudes the screen shows. */
struct ScopeSpectrum
{
    static constexpr int ringSize = 4096;
    static constexpr int maxBins = 2048;

    std::array<float, ringSize> sampleRing {}; ///< the newest samples of the shown source
    int ringWritePos = 0;                      ///< the next write index
    int ringCount = 0;                         ///< how many of the ring's samples are valid
    std::array<float, maxBins> binMagnitudes {};
    std::array<float, maxBins> rawMagnitudes {};
    std::array<float, maxBins> displaySpectrum {};
    double spectrumLastTime = 0.0; ///< seconds of the last display smoothing; 0: none yet

    /** Forgets the samples and the spectra, as a change of source does. */
    void clearHistory() noexcept;
};
