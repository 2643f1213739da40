#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <optional>
#include <vector>

/**
    How EQ AUTO finds where a voice's low-mid "mud" and its "box" resonance sit: a level-weighted average of 4096-point
    spectra in dB, the voice's spectral tilt fitted twice (the second time without the peaks the first fit found) and
    taken away, the residual smoothed over a width that grows with frequency, and then, in the MUD range
    (140..380 Hz) and the BOX range (600..1100 Hz), the strongest excess: a centre drawn toward the nearest of the
    band's typical resonance zones, a strength in dB and a Q from the excess's spread.

    Message thread; it allocates.
*/
namespace EqCleanupDetection
{
constexpr int frameLength = 4096;
constexpr int fftOrder = 12; // frameLength points
constexpr int frameHop = 2048;
constexpr int numBins = 2048;
constexpr int minimumSamples = 10240;
constexpr int minimumFrames = 4;
constexpr float acceptedStrength = 0.55f; // dB; a band found weaker than this keeps its default centre

constexpr std::array<float, 8> mudZones { 150.0f, 170.0f, 190.0f, 215.0f, 245.0f, 280.0f, 320.0f, 365.0f };
constexpr std::array<float, 7> boxZones { 620.0f, 690.0f, 760.0f, 840.0f, 930.0f, 1030.0f, 1140.0f };

/** One value per bin 0..2047, in dB. */
using Spectrum = std::vector<float>;

/** Where one band search looks: its range, its default centre and the width of its kernel. */
struct BandSearch
{
    float loHz, hiHz, defaultHz, widthOctaves;
};

constexpr BandSearch mudSearch { 140.0f, 380.0f, 250.0f, 0.54f };
constexpr BandSearch boxSearch { 600.0f, 1100.0f, 800.0f, 0.52f };

/** What a band search found: strength 0 means nothing stood out. */
struct Band
{
    float centreHz, strength, q;
};

/** Both bands and the one Q the cleanup bells share. */
struct Result
{
    float mudHz, boxHz, mudStrength, boxStrength, q;
};

/** The average dB spectrum of the frames at or above 3.5 % of the loudest frame's RMS, each weighted by its RMS
    relative to the loudest (0.15 at least); nothing when the audio is shorter than 10240 samples or fewer than 4
    frames count. The window is 4096-point Hann, normalised to sum 4096; the transform is of order 12. Both are made
    for the call: a detection is rare, and an instance has three stages that could each keep them. */
std::optional<Spectrum> averageSpectrum (const std::vector<float>& audio);

/** A run of bins, both ends included. */
struct BinRange
{
    int lo, hi;
};

/** The bins the tilt is fitted over: 60 Hz .. 4 kHz, within 1..2047. */
BinRange fitRange (double binHz);

/** The bins more than this far above the first tilt line are left out of the second fit. */
constexpr float secondFitCeilingDb = 2.8f;

/** The spectrum less the first tilt line, a weighted straight line over log2 frequency fitted to every bin of the fit
    range. Bin 0 is 0. */
Spectrum firstTiltResidual (const Spectrum& spectrum, double binHz);

/** The spectrum less the voice's tilt: the line fitted again without the bins whose first residual is above
    secondFitCeilingDb. Bin 0 is 0. */
Spectrum tiltResidual (const Spectrum& spectrum, double binHz);

/** The residual averaged with triangular weights over +-h bins, h = 0.045 x bin rounded half to even, within 2..24.
    Bin 0 is 0. */
Spectrum smoothResidual (const Spectrum& residual);

/** The strongest excess of the smoothed residual above 0.35 dB within the search's range. */
Band findCleanupBand (const Spectrum& excess, double binHz, const BandSearch& search);

/** Both bands from an average spectrum: a band weaker than 0.55 dB keeps its default centre with Q 1, a stronger
    one is held in its range with a Q of 0.55..2.4; the shared Q weighs the two by strength (0.1 at least). */
Result analyseSpectrum (const Spectrum& spectrum, double binHz);
} // namespace EqCleanupDetection
