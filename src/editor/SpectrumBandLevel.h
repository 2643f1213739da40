#pragma once

#include <array>

/** The level of a band of a magnitude spectrum, as the EQ tone and Colour AUTO passes measure the scope's spectrum:
    n linear magnitudes from 0 Hz (bin 0) to half the sample rate (bin n - 1). */
namespace SpectrumBandLevel
{
/** The fewest bins a spectrum needs for the passes to measure it. */
constexpr int minimumBins = 9;
/** What a band reads with nothing to measure. */
constexpr float silenceDb = -100.0f;

/** The RMS in dB (at least -100) of the finite, positive magnitudes of the bins that cover loHz..hiHz; -100 when
    the rate is not above 0, the spectrum has fewer than minimumBins bins or no bin qualifies. */
float spectrumBandLevelDb (const float* magnitudes, int numBins, double sampleRate, float loHz, float hiHz);

/** An inclusive frequency range in Hz. */
struct Band
{
    float loHz = 0.0f;
    float hiHz = 0.0f;
};

/** Four bands a pass sums over its accepted frames, the band whose level must show voice (gate), and the largest
    spread between the four that a frame may have. */
struct BandSet
{
    std::array<Band, 4> bands;
    Band gate;
    float maxSpreadDb = 0.0f;
};

/** What a pass gathered from its accepted frames: their count and each band's summed level (dB). */
struct BandSums
{
    int frames = 0;
    std::array<double, 4> sumsDb {};

    /** Each band's mean level; all 0 without frames. */
    std::array<double, 4> meansDb() const;
};

/** Measures one spectrum in the set's bands and adds it to the sums when it is accepted: the gate band above -88 dB,
    every band above -98 dB and their spread below the set's limit. False (and nothing added) otherwise, and for a
    spectrum too short to measure. */
bool addFrame (BandSums& sums, const BandSet& set, const float* magnitudes, int numBins, double sampleRate);
} // namespace SpectrumBandLevel
