#include "EqStageFixture.h"
#include "dsp/engine/EqCleanupDetection.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace Detection = EqCleanupDetection;

using HostSettings::rate;
constexpr double binHz = rate / 4096.0;

/** A synthetic average spectrum: a tilt in dB per octave around 1 kHz, plus Gaussian bumps over log frequency. */
struct Bump
{
    double hz, db, widthOctaves = 0.15;
};

Detection::Spectrum spectrumOf (double tiltDbPerOctave, std::vector<Bump> bumps = {})
{
    Detection::Spectrum s ((size_t) Detection::numBins, 0.0f);
    for (int b = 1; b < Detection::numBins; ++b)
    {
        const double x = std::log2 (b * binHz);
        double db = -40.0 + tiltDbPerOctave * (x - std::log2 (1000.0));
        for (const auto& bump : bumps)
        {
            const double z = (x - std::log2 (bump.hz)) / bump.widthOctaves;
            db += bump.db * std::exp (-0.5 * z * z);
        }
        s[(size_t) b] = (float) db;
    }
    return s;
}

std::unique_ptr<EqStage> stageWithCleanupQ (float q)
{
    auto stage = EqStageFixture::prepared (rate, 512);
    stage->setDynamicCleanupParams (0.0f, 0.0f, q);
    stage->resultMudHz = 111.0f; // stale values that every outcome replaces
    stage->resultBoxHz = 999.0f;
    stage->resultMudStrength = stage->resultBoxStrength = 7.0f;
    return stage;
}

void expectDefaultResult (const EqStage& stage, float q, const std::string& what)
{
    EXPECT_TRUE (stage.resultReady) << what;
    EXPECT_EQ (stage.resultMudHz, 250.0f) << what;
    EXPECT_EQ (stage.resultBoxHz, 800.0f) << what;
    EXPECT_EQ (stage.resultMudStrength, 0.0f) << what;
    EXPECT_EQ (stage.resultBoxStrength, 0.0f) << what;
    EXPECT_FLOAT_EQ (stage.resultQ, q) << what;
}

/** Noise over the first `loudSamples` samples and silence after them. */
std::vector<float> noiseThenSilence (int numSamples, int loudSamples)
{
    const auto noise = Signals::noise (4, 1, loudSamples, 0.3f);
    std::vector<float> audio ((size_t) numSamples, 0.0f);
    std::copy_n (noise.getReadPointer (0), loudSamples, audio.begin());
    return audio;
}
} // namespace

TEST (EqCleanupDetection, TooLittleAudioGivesTheDefaultResultWithTheStagesCleanupQ)
{
    struct Case
    {
        const char* what;
        int numSamples, loudSamples;
        bool enough;
    };
    // Frame k spans 2048 k ... 2048 k + 4095; a frame counts when its RMS reaches 3.5 % of the loudest frame's.
    const Case cases[] = {
        { "10239 samples", 10239, 10239, false },
        { "10240 samples: four frames", 10240, 10240, true },
        { "three frames above the gate", 20480, 6144, false },
        { "four frames above the gate", 20480, 8192, true },
    };

    for (const auto& c : cases)
    {
        auto stage = stageWithCleanupQ (2.0f);
        stage->runAutoDetectOnAudio (noiseThenSilence (c.numSamples, c.loudSamples));
        if (c.enough)
        {
            EXPECT_TRUE (stage->resultReady) << c.what;
            EXPECT_NE (stage->resultQ, 2.0f) << c.what << ": a detection, not the default result";
            EXPECT_NE (stage->resultMudHz, 111.0f) << c.what;
        }
        else
        {
            expectDefaultResult (*stage, 2.0f, c.what);
        }
    }
}

TEST (EqCleanupDetection, DigitalSilenceFindsNothingAndSharesQOne)
{
    auto stage = stageWithCleanupQ (2.0f);
    stage->runAutoDetectOnAudio (std::vector<float> (48000, 0.0f));
    expectDefaultResult (*stage, 1.0f, "silence");
}

TEST (EqCleanupDetection, SpectraTable)
{
    struct Case
    {
        const char* what;
        double tilt;
        std::vector<Bump> bumps;
        bool mudFound, boxFound;
        float mudLo, mudHi; // where the MUD centre must land
        float boxLo, boxHi;
    };
    const Case cases[] = {
        { "flat", 0.0, {}, false, false, 250, 250, 800, 800 },
        { "-6 dB/octave tilt", -6.0, {}, false, false, 250, 250, 800, 800 },
        { "+4 dB/octave tilt", 4.0, {}, false, false, 250, 250, 800, 800 },
        // The centroid sits at 250 Hz; the 245 Hz zone pulls the centre most of the way to it.
        { "6 dB at 250 Hz, flat", 0.0, { { 250.0, 6.0 } }, true, false, 245.0f, 248.0f, 800, 800 },
        { "6 dB at 250 Hz, -6 dB/octave", -6.0, { { 250.0, 6.0 } }, true, false, 245.0f, 248.0f, 800, 800 },
        { "6 dB at 900 Hz, -6 dB/octave", -6.0, { { 900.0, 6.0 } }, false, true, 250, 250, 905.0f, 930.0f },
        { "both, -6 dB/octave", -6.0, { { 200.0, 6.0 }, { 700.0, 6.0 } }, true, true, 185.0f, 200.0f, 690.0f, 710.0f },
    };

    for (const auto& c : cases)
    {
        const auto result = Detection::analyseSpectrum (spectrumOf (c.tilt, c.bumps), binHz);
        EXPECT_EQ (result.mudStrength >= 0.55f, c.mudFound) << c.what << ": MUD " << result.mudStrength;
        EXPECT_EQ (result.boxStrength >= 0.55f, c.boxFound) << c.what << ": BOX " << result.boxStrength;
        EXPECT_GE (result.mudHz, c.mudLo) << c.what;
        EXPECT_LE (result.mudHz, c.mudHi) << c.what;
        EXPECT_GE (result.boxHz, c.boxLo) << c.what;
        EXPECT_LE (result.boxHz, c.boxHi) << c.what;
        if (! c.mudFound && ! c.boxFound)
        {
            EXPECT_EQ (result.q, 1.0f) << c.what;
        }
    }
}

TEST (EqCleanupDetection, ABoxFoundWhileMudFailsSharesTheQWithMudsQOne)
{
    const auto spectrum = spectrumOf (-6.0, { { 900.0, 6.0, 0.3 } });
    const auto box = Detection::findCleanupBand (Detection::smoothResidual (Detection::tiltResidual (spectrum, binHz)), binHz,
                                                 Detection::boxSearch);
    const auto result = Detection::analyseSpectrum (spectrum, binHz);

    ASSERT_LT (result.mudStrength, 0.55f);
    ASSERT_GE (result.boxStrength, 0.55f);
    EXPECT_EQ (result.mudHz, 250.0f);
    const float boxQ = std::clamp (box.q, 0.55f, 2.4f);
    const float mudWeight = std::max (0.1f, result.mudStrength);
    EXPECT_FLOAT_EQ (result.q, (1.0f * mudWeight + boxQ * result.boxStrength) / (mudWeight + result.boxStrength));
    EXPECT_NE (result.q, boxQ);
}

TEST (EqCleanupDetection, TheSecondTiltFitLeavesOutThePeakItLooksFor)
{
    // A 12 dB plateau over 250 ... 360 Hz pulls the first line up; the second, fitted without it, lies on the tilt
    // again, so the residual is 0 beside the plateau and its full height on it.
    auto spectrum = spectrumOf (-6.0);
    const auto plateau = [] (int b)
    { return b * binHz >= 250.0 && b * binHz <= 360.0; };
    for (int b = 1; b < Detection::numBins; ++b)
        if (plateau (b))
            spectrum[(size_t) b] += 12.0f;

    const auto residual = Detection::tiltResidual (spectrum, binHz);
    for (int b = 1; b < Detection::numBins; ++b)
        ASSERT_NEAR (residual[(size_t) b], plateau (b) ? 12.0f : 0.0f, 1.0e-3f) << b * binHz << " Hz";
    EXPECT_EQ (residual[0], 0.0f);
}

TEST (EqCleanupDetection, TheSmoothingHalfWidthRoundsHalvesToEven)
{
    // A single residual bin j reaches the smoothed bin b exactly when |j - b| <= h(b), h = 0.045 b rounded half to
    // even within 2..24: b 100 gives 4.5 -> 4, b 300 gives 13.5 -> 14, b 500 gives 22.5 -> 22.
    struct Case
    {
        int bin, halfWidth;
    };
    const Case cases[] = { { 10, 2 }, { 56, 3 }, { 100, 4 }, { 300, 14 }, { 500, 22 }, { 1000, 24 } };

    for (const auto& c : cases)
        for (int j : { c.bin + c.halfWidth, c.bin + c.halfWidth + 1 })
        {
            Detection::Spectrum residual ((size_t) Detection::numBins, 0.0f);
            residual[(size_t) j] = 1.0f;
            const bool reached = Detection::smoothResidual (residual)[(size_t) c.bin] > 0.0f;
            EXPECT_EQ (reached, j == c.bin + c.halfWidth) << "bin " << c.bin << ", residual at " << j;
        }
}

TEST (EqCleanupDetection, EqualCandidateScoresKeepTheLowerCentre)
{
    // An even excess of 1 dB over the whole MUD range scores every candidate alike; the first, at 140 Hz, stays, so
    // the centroid lies in the low part of the range (the last candidate would put it near 380 Hz).
    const Detection::Spectrum even ((size_t) Detection::numBins, 1.35f);
    const auto mud = Detection::findCleanupBand (even, binHz, Detection::mudSearch);
    EXPECT_GT (mud.strength, 0.55f);
    EXPECT_LT (mud.centreHz, 200.0f);
}

TEST (EqCleanupDetection, APeakOnANoisyFallingTiltStaysOutOfTheSecondFitAndLeadsTheSmoothedResidual)
{
    struct Case
    {
        double rate, binHz;
        int lo, hi;
    };
    for (const auto& c : { Case { 48000.0, 11.72, 5, 341 }, Case { 44100.0, 10.77, 5, 371 } })
    {
        SCOPED_TRACE (c.rate);
        const double width = c.rate / Detection::frameLength;
        EXPECT_NEAR (width, c.binHz, 0.005);
        const auto range = Detection::fitRange (width);
        EXPECT_EQ (range.lo, c.lo);
        EXPECT_EQ (range.hi, c.hi);

        // -6 dB per octave with +-1 dB of noise, and an 8 dB peak at 300 Hz a tenth of an octave wide.
        juce::Random random (2024);
        Detection::Spectrum spectrum ((size_t) Detection::numBins, 0.0f);
        for (int b = 1; b < Detection::numBins; ++b)
        {
            const double x = std::log2 (b * width);
            const double z = (x - std::log2 (300.0)) / 0.1;
            spectrum[(size_t) b] = (float) (-30.0 - 6.0 * (x - 10.0) + (random.nextDouble() * 2.0 - 1.0) + 8.0 * std::exp (-0.5 * z * z));
        }

        const auto first = Detection::firstTiltResidual (spectrum, width);
        for (int b = range.lo; b <= range.hi; ++b)
        {
            const double octavesFromPeak = std::abs (std::log2 (b * width / 300.0));
            if (octavesFromPeak < 0.05)
                EXPECT_GT (first[(size_t) b], Detection::secondFitCeilingDb) << b * width << " Hz: the peak is left out";
            if (octavesFromPeak > 0.3)
                EXPECT_LE (first[(size_t) b], Detection::secondFitCeilingDb) << b * width << " Hz: the tilt is kept";
        }

        const auto smoothed = Detection::smoothResidual (Detection::tiltResidual (spectrum, width));
        int loudest = 0;
        for (int b = (int) (140.0 / width); b <= (int) (380.0 / width); ++b)
            if (loudest == 0 || smoothed[(size_t) b] > smoothed[(size_t) loudest])
                loudest = b;
        EXPECT_NEAR (loudest * width, 300.0, width) << "the excess is centred on the peak";
        EXPECT_GT (smoothed[(size_t) loudest], 3.0f);

        const auto found = Detection::analyseSpectrum (spectrum, width);
        EXPECT_GT (found.mudStrength, Detection::acceptedStrength);
        EXPECT_NEAR (found.mudHz, 300.0f, 25.0f) << "between the peak and the 280 and 320 Hz zones";
    }
}
