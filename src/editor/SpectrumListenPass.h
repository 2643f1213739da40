#pragma once

#include "editor/SpectrumBandLevel.h"
#include "ui/auto/AutoListenWindow.h"
#include "ui/auto/AutoTickInput.h"

#include <cstdint>

/** The scope's spectrum as a tick sees it: the magnitudes (linear, 0 Hz to half the rate), their count, the rate,
    and how many times the scope had moved it so far. */
struct SpectrumSnapshot
{
    const float* magnitudes = nullptr;
    int numBins = 0;
    double sampleRate = 0.0;
    std::uint64_t updateCount = 0;
};

/**
    One EQ AUTO listen pass that judges tone from the scope's spectrum (the tone pass, the Colour pass): its listen
    window hears the tick's input, and on a voiced tick it measures the spectrum in its bands, but only a spectrum the
    scope has moved since the previous tick: a frozen spectrum (HOLD, a stopped scope) is not heard again as new
    voice. Message thread only.
*/
struct SpectrumListenPass
{
    bool listening = false;
    AutoListenWindow window;
    SpectrumBandLevel::BandSums sums;
    std::uint64_t lastSpectrumUpdate = 0;

    /** Listens afresh from `nowSeconds`; the spectrum as it stands counts as already heard. */
    void start (double requiredVoicedSeconds, double maxSeconds, double nowSeconds, std::uint64_t spectrumUpdateCount);

    /** One tick; true on the tick the pass ends (listening is then cleared). Nothing while not listening. */
    bool step (const AutoTickInput& input, const SpectrumSnapshot& spectrum, const SpectrumBandLevel::BandSet& bands);
};
