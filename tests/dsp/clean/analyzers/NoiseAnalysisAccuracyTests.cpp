/*
 * Runs the analyzer over synthetic takes whose noise is known apart from the voice, and compares
 * what it publishes with that truth. Each test builds a signal with DenoiseFixture, passes it
 * through analysedMap and checks the copied map, or values such as snrDb read straight from the
 * analyzer. The hum cases set their level against the spectrum of the noise itself, through
 * hannPowerNear, so that a prominence in decibels means the same under white and pink noise.
 * Measured figures are printed as well, which shows how much of each tolerance a run used up.
 */
#include "dsp/clean/analyzers/NoiseAnalyzer.h"

#include "support/DenoiseFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

// How well the noise analysis hears a track: the band floors and the SNR under a voice, and the hum.

using namespace ZuvovIvez;

namespace
{
// Returns the map by value, so it stays valid once the read callback has ended. The readiness
// check is an EXPECT because a gtest ASSERT can't be used in a function that returns a value;
// after a failure the caller still gets the map as it stands.
NoiseMap analysedMap (NoiseAnalyzer& analyzer, const std::vector<float>& samples, double rate)
{
    DenoiseFixture::analyse (analyzer, samples, rate);
    EXPECT_TRUE (analyzer.isReady());
    return analyzer.map.read ([] (const NoiseMap& map)
                              { return map; });
}

/** How much a hum stands out is told on a 2048-point periodic Hann spectrum (bins of 21.5 Hz at 44.1 kHz, 23.4 Hz at
    48 kHz, every 512 samples): this is the mean power per bin of a signal near a frequency there. */
constexpr int prominenceOrder = 11;

double hannPowerNear (const std::vector<float>& signal, double hz, double rate)
{
    const auto order = prominenceOrder;
    const auto size = 1 << order;
    juce::dsp::FFT fft (order);
    // JUCE's real-only transform works in place on twice the FFT size: 2048 samples go in at the
    // front, and pairs of real and imaginary parts come out.
    std::vector<float> data (2 * (size_t) size);
    std::vector<double> power ((size_t) size / 2 + 1, 0.0);
    int windows = 0;
    // Only whole windows count, a quarter of their size apart: 88200 samples give 169. The signal
    // must hold at least 2048 samples, or windows stays 0 and the mean below divides by it.
    for (size_t t = 0; t + (size_t) size <= signal.size(); t += (size_t) size / 4, ++windows)
    {
        for (int i = 0; i < size; ++i)
            data[(size_t) i] = signal[t + (size_t) i] * 0.5f * (1.0f - std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) size));
        fft.performRealOnlyForwardTransform (data.data(), true);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += (double) data[2 * k] * data[2 * k] + (double) data[2 * k + 1] * data[2 * k + 1];
    }

    // Averages up to nine bins, the nearest one and four on each side, leaving out bin 0 (DC). At
    // 48 kHz, 50 Hz lies at 2.13 bins, so centre is 2 and the loop takes the six bins 1 to 6; the
    // sum is divided by the bins really taken.
    const auto centre = (int) std::lround (hz / (rate / size));
    double sum = 0.0;
    int bins = 0;
    for (int k = std::max (1, centre - 4); k <= centre + 4; ++k, ++bins)
        sum += power[(size_t) k] / windows;
    return sum / bins;
}
} // namespace

TEST (NoiseAnalysisAccuracy, BandFloorsUnderAVoiceMatchTheNoiseAlone)
{
    constexpr double rate = 48000.0;
    constexpr int length = 8 * 48000;

    for (const std::string kind : { "white", "pink" })
        for (const auto snrDb : { 10.0, 20.0, 30.0 })
        {
            const auto take = DenoiseFixture::take (kind, snrDb, length, rate);
            NoiseAnalyzer analyzer;
            const auto map = analysedMap (analyzer, take.mixed, rate);
            // The truth comes from the noise of the same take without its voice, so the error
            // shows what the voice does to the floors.
            const auto truth = DenoiseFixture::trueFloorsDb (take.noise, rate);

            std::cout << kind << " noise, voice " << snrDb << " dB above it: snrDb " << analyzer.snrDb.load()
                      << ", floor errors";
            for (size_t b = 0; b < 6; ++b)
            {
                std::cout << " " << map.bandFloorDb[b] - truth[b];
                EXPECT_NEAR (map.bandFloorDb[b], truth[b], 3.0) << kind << " at " << snrDb << " dB, band " << b;
            }
            std::cout << " dB; suggested amount " << analyzer.suggestedAmount.load() << ", presence "
                      << analyzer.suggestedPresence.load() << ", smoothing " << analyzer.suggestedSmoothMs.load() << " ms\n";
        }
}

TEST (NoiseAnalysisAccuracy, TheMeasuredSnrRisesWithTheTrueOne)
{
    constexpr double rate = 48000.0;
    constexpr int length = 8 * 48000;

    for (const std::string kind : { "white", "pink" })
    {
        // Starts low enough for the first comparison to pass. After that, each true step of 10 dB
        // has to raise the measured value by more than 5 dB.
        float previous = -1000.0f;
        for (const auto snrDb : { 0.0, 10.0, 20.0, 30.0, 40.0 })
        {
            NoiseAnalyzer analyzer;
            analysedMap (analyzer, DenoiseFixture::take (kind, snrDb, length, rate).mixed, rate);
            const auto measured = analyzer.snrDb.load();
            std::cout << kind << " noise: true SNR " << snrDb << " dB, measured " << measured << " dB\n";
            EXPECT_GT (measured, previous + 5.0f) << kind << " at " << snrDb << " dB";
            // Speech peaks (90th percentile) over the quietest frames (5th): a little above the RMS ratio.
            EXPECT_GE (measured, snrDb) << kind;
            EXPECT_LE (measured, snrDb + 8.0) << kind;
            previous = measured;
        }
    }
}

TEST (NoiseAnalysisAccuracy, IdentifiesMainsHumOfTwoToEightHarmonics)
{
    constexpr int seconds = 2;
    int cases = 0, weakest = 0;
    double lowestLevel = 1000.0;

    for (const auto rate : { 44100.0, 48000.0 })
        for (const std::string kind : { "white", "pink" })
        {
            const auto length = seconds * (int) rate;
            // One noise per rate and colour serves all its hum cases, so they differ by the added
            // sines alone.
            const auto noise = DenoiseFixture::noise (kind, length, 0.01f, 5);

            for (const auto humHz : { 50.0, 60.0 })
                for (int harmonics = 2; harmonics <= 8; ++harmonics)
                    for (const auto prominenceDb : { 8.0, 12.0, 20.0, 30.0 })
                    {
                        // Each harmonic a sine whose power on its bin stands the prominence above the noise's power per
                        // bin there (a sine of amplitude a on a bin of an N-point Hann window: a N / 4).
                        auto take = noise;
                        for (int k = 1; k <= harmonics; ++k)
                        {
                            const auto hz = k * humHz;
                            // Measured on the bare noise and not on take, so harmonics already
                            // added don't raise the level of the next one. 8 dB is a factor of
                            // about 6.3 in power, 30 dB a factor of 1000.
                            const auto onBinPower = hannPowerNear (noise, hz, rate) * std::pow (10.0, prominenceDb / 10.0);
                            // Solves power = (a N / 4)^2 for a: an on-bin power of 1 gives 4 /
                            // 2048, about 0.002. A harmonic between two bins shows a little less
                            // than the prominence asked for.
                            const auto amplitude = std::sqrt (onBinPower) * 4.0 / (1 << prominenceOrder);
                            for (int i = 0; i < length; ++i)
                                take[(size_t) i] += (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * hz * i / rate + 0.7 * k));
                        }

                        NoiseAnalyzer analyzer;
                        const auto map = analysedMap (analyzer, take, rate);
                        ++cases;
                        // Compared exactly: the map has to name the nominal 50 or 60 Hz, not a
                        // frequency measured close to it.
                        EXPECT_EQ (map.humFundamentalHz, (float) humHz)
                            << kind << " noise at " << rate << " Hz: " << harmonics << " harmonics of " << humHz << " Hz at "
                            << prominenceDb << " dB";

                        // These tallies are printed and not asserted. A level of exactly 0 counts
                        // as unreported, and it also pulls lowestLevel down to 0.
                        if (prominenceDb == 8.0)
                            for (int k = 0; k < harmonics; ++k)
                            {
                                lowestLevel = std::min (lowestLevel, (double) map.humLevelDb[(size_t) k]);
                                weakest += map.humLevelDb[(size_t) k] == 0.0f ? 1 : 0;
                            }
                    }
        }

    std::cout << cases << " hums; at 8 dB the lowest harmonic level reported was " << lowestLevel << " dB, " << weakest
              << " harmonics went unreported\n";
}

TEST (NoiseAnalysisAccuracy, HearsNoHumInHumFreeNoise)
{
    for (const auto rate : { 44100.0, 48000.0 })
        for (const std::string kind : { "white", "pink" })
            for (const juce::int64 seed : { 1, 2, 3 })
            {
                NoiseAnalyzer analyzer;
                const auto map = analysedMap (analyzer, DenoiseFixture::noise (kind, 4 * (int) rate, 0.01f, seed), rate);
                EXPECT_EQ (map.humFundamentalHz, 0.0f) << kind << " noise at " << rate << " Hz, seed " << seed;
                // The levels have to be cleared along with the fundamental, all eight of them.
                EXPECT_EQ (map.humLevelDb, (std::array<float, 8> {}));
            }
}
