#include "dsp/clean/analyzers/HumSearch.h"
#include "support/UnstoppedCheckpoint.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace ZuvovIvez;

namespace
{
// At 5120 Hz a bin is 2.5 Hz wide: 50 Hz lands on bin 20, 60 Hz on bin 24, every harmonic on a bin of its own.
constexpr double searchRate = 5120.0;
constexpr float background = 1.0e-6f;

struct Peak
{
    double hz;
    float prominenceDb;
};

/** A flat noise spectrum with peaks standing their prominence above it, each on one bin. */
std::vector<float> spectrumWith (const std::vector<Peak>& peaks)
{
    std::vector<float> spectrum (1025, background);
    for (const auto& p : peaks)
        spectrum[(size_t) std::lround (p.hz / 2.5)] = background * std::pow (10.0f, p.prominenceDb / 10.0f);
    return spectrum;
}

std::vector<Peak> series (double baseHz, std::vector<float> prominences)
{
    std::vector<Peak> peaks;
    for (size_t k = 0; k < prominences.size(); ++k)
        if (prominences[k] > 0.0f)
            peaks.push_back ({ baseHz * double (k + 1), prominences[k] });
    return peaks;
}

std::vector<Peak> operator+ (std::vector<Peak> a, const std::vector<Peak>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST (HumSearch, ReportsTheValidSeriesThatAddsUpToMore)
{
    using Levels = std::array<float, 8>;
    const struct
    {
        const char* what;
        std::vector<Peak> peaks;
        float fundamentalHz;
        Levels levels;
    } cases[] = {
        { "a 50 Hz hum", series (50.0, { 10, 9, 8 }), 50.0f, { 10, 9, 8 } },
        { "a 60 Hz hum", series (60.0, { 7, 0, 12, 8 }), 60.0f, { 7, 0, 12, 8 } },
        { "a 60 Hz series no stronger than the 50 Hz one", series (50.0, { 10, 10 }) + series (60.0, { 10, 10 }), 50.0f, { 10, 10 } },
        { "a 60 Hz series stronger than the 50 Hz one", series (50.0, { 10, 10 }) + series (60.0, { 12, 12 }), 60.0f, { 12, 12 } },
        { "a 60 Hz series against an invalid 50 Hz one", series (50.0, { 30 }) + series (60.0, { 8, 8 }), 60.0f, { 8, 8 } },
        { "one harmonic, however strong, is no hum", series (50.0, { 40 }), 0.0f, {} },
        { "nor is one 60 Hz harmonic", series (60.0, { 0, 0, 40 }), 0.0f, {} },
        { "a harmonic must stand more than 6 dB out", series (50.0, { 8, 5.9f }), 0.0f, {} },
        { "a series must add up to 14 dB", series (50.0, { 7.01f, 7 }), 50.0f, { 7.01f, 7 } },
        { "13.8 dB is not enough", series (50.0, { 6.9f, 6.9f }), 0.0f, {} },
        { "flat noise", {}, 0.0f, {} },
    };

    for (const auto& c : cases)
    {
        const auto hum = HumSearch::findHum (spectrumWith (c.peaks), searchRate);
        EXPECT_EQ (hum.fundamentalHz, c.fundamentalHz) << c.what;
        for (size_t k = 0; k < 8; ++k)
            EXPECT_NEAR (hum.levelDb[k], c.levels[k], 1.0e-3f) << c.what << ", harmonic " << k + 1;
    }
}

TEST (HumSearch, APeakBesideTheHarmonicCountsLessTheFurtherItLies)
{
    // A peak one bin (2.5 Hz) above 50 Hz: weighted by exp(-0.5 (2.5 / tolerance)^2), tolerance 0.5 bin + 1.5 Hz.
    const auto hum = HumSearch::findHum (spectrumWith ({ { 52.5, 20.0f }, { 100.0, 20.0f } }), searchRate);
    const auto miss = 2.5 / (0.5 * 2.5 + 1.5);
    EXPECT_EQ (hum.fundamentalHz, 50.0f);
    EXPECT_NEAR (hum.levelDb[0], 20.0 * std::exp (-0.5 * miss * miss), 1.0e-3);
    EXPECT_NEAR (hum.levelDb[1], 20.0f, 1.0e-3f);
}

TEST (HumSearch, AveragesTheWindowsOfNoiseOnly)
{
    // At 8 kHz the windows are 2048 points (bins of 3.9 Hz), every 512 samples. Frames 0 ... 15 are loud (10 x the
    // floor), frames 16 ... 31 at the floor: only the windows from sample 4096 on lie wholly in the quiet half. A sine
    // on bin 86 plays there, another on bin 43 in the loud half.
    constexpr double sr = 8000.0;
    constexpr double binHz = sr / 2048.0;
    std::vector<float> samples (8192);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto hz = i < 4096 ? 43.0 * binHz : 86.0 * binHz;
        samples[i] = 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / sr);
    }
    std::vector<float> levels (32, 1.0f);
    std::fill (levels.begin(), levels.begin() + 16, 10.0f);

    UnstoppedCheckpoint run;
    const auto spectrum = HumSearch::noiseWindowSpectrum (samples.data(), (int64_t) samples.size(), levels, 1.0f, sr, run.checkpoint);
    ASSERT_TRUE (spectrum);
    ASSERT_EQ (spectrum->size(), 1025u);

    // A sine of amplitude a on a bin of a periodic Hann window of N points: a N / 4 on that bin, half of it beside.
    const auto onBin = std::pow (0.25 * 2048.0 / 4.0, 2.0);
    EXPECT_NEAR ((*spectrum)[86], onBin, onBin * 1.0e-3);
    EXPECT_NEAR ((*spectrum)[85], onBin / 4.0, onBin * 1.0e-3);
    EXPECT_LT ((*spectrum)[43], onBin * 1.0e-6) << "the loud half is no noise";
    EXPECT_GE ((*spectrum)[300], 1.0e-20f) << "every bin is at least 1e-20";

    EXPECT_FALSE (HumSearch::noiseWindowSpectrum (samples.data(), 2047, levels, 1.0f, sr, run.checkpoint)) << "shorter than a window";
    EXPECT_FALSE (HumSearch::noiseWindowSpectrum (samples.data(), 4096, levels, 1.0f, sr, run.checkpoint)) << "no window of noise";
    EXPECT_FALSE (HumSearch::noiseWindowSpectrum (samples.data(), 8192, levels, 0.2f, sr, run.checkpoint)) << "every window above 4 x the floor";
}

TEST (HumSearch, WindowsHoldBinsOfAtMostSixHertz)
{
    const std::pair<double, int> cases[] = { { 8000.0, 11 }, { 12288.0, 11 }, { 16000.0, 12 }, { 44100.0, 13 }, { 48000.0, 13 }, { 96000.0, 14 }, { 192000.0, 15 } };
    for (const auto& [sampleRate, order] : cases)
        EXPECT_EQ (HumSearch::fftOrderFor (sampleRate), order) << sampleRate << " Hz";
}
