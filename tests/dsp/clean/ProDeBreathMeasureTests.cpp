// How much the de-breath lowers breaths and how much it leaves the speech alone, on a synthetic take with breaths
// at known places: the gains it used are applied again to the breaths alone and to the speech alone.

#include "dsp/clean/DebreathFixture.h"
#include "support/BreathTake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

using namespace DebreathFixture;

namespace
{
struct BreathFigures
{
    std::vector<double> breathDb; // change of each breath's energy
    double speechDb = 0.0;        // change of the speech energy, all syllables together

    double meanBreathDb() const { return std::accumulate (breathDb.begin(), breathDb.end(), 0.0) / (double) breathDb.size(); }
    double weakestBreathDb() const { return *std::max_element (breathDb.begin(), breathDb.end()); }
};

/** Runs the take through a de-breath (map mode when the analyzer holds regions) and measures with the gains it used. */
BreathFigures measure (const BreathTakes::Take& take, const ZuvovIvez::BreathAnalyzer* analyzer, const char* what, double sampleRate)
{
    auto debreath = makeDebreath (512, 1, 1.0f, 0.5f, analyzer, sampleRate);
    const int delay = debreath->lookahead;
    auto padded = take.samples;
    padded.resize (padded.size() + (size_t) delay, 0.0f);
    auto buffer = bufferOf (padded);
    const auto gains = runRecordingGains (*debreath, buffer);

    const auto breaths = partOf (take, take.breaths);
    const auto speech = partOf (take, take.syllables);
    const auto breathsOut = applyGains (breaths, gains, delay, sampleRate);
    const auto speechOut = applyGains (speech, gains, delay, sampleRate);

    BreathFigures figures;
    std::printf ("%s at %.0f Hz, per breath (dB):", what, sampleRate);
    for (const auto& interval : take.breaths)
    {
        figures.breathDb.push_back (changeDb (breaths, breathsOut, interval, delay));
        std::printf (" %.1f", figures.breathDb.back());
    }

    const BreathTakes::Interval whole { 0, (int64_t) take.samples.size() };
    figures.speechDb = changeDb (speech, speechOut, whole, delay);
    std::printf ("\n%s: breaths %.1f dB on average (weakest %.1f dB), speech %.2f dB\n", what, figures.meanBreathDb(),
                 figures.weakestBreathDb(), figures.speechDb);
    return figures;
}
} // namespace

TEST (DeBreathMeasure, TheDetectorLowersEveryBreathAndLeavesTheSpeech)
{
    // Amount 1, sensitivity 0.5, breaths at -25 dB in the pauses. Measured: about -30 dB on average, every breath
    // below -26 dB, the speech within 0.05 dB.
    struct Case
    {
        double rate;
        juce::int64 seed;
    };
    for (const auto& c : { Case { 48000.0, 4 }, Case { 44100.0, 7 } })
    {
        const auto take = BreathTakes::makeTake (c.rate, 30.0, c.seed);
        ZuvovIvez::BreathAnalyzer emptyMap;
        publishBreathMap (emptyMap, {});

        const auto figures = measure (take, &emptyMap, "detector", c.rate);

        EXPECT_LE (figures.meanBreathDb(), -25.0) << c.rate;
        EXPECT_LE (figures.weakestBreathDb(), -20.0) << c.rate;
        EXPECT_LE (std::abs (figures.speechDb), 0.5) << c.rate;
    }
}

TEST (DeBreathMeasure, TheTrueBreathsAsTheMapAreLoweredByTheFullDepth)
{
    // Measured: every breath -35.9 dB (36 dB less what the shortest fades let through), the speech untouched.
    const auto take = BreathTakes::makeTake (rate, 30.0, 4);
    ZuvovIvez::BreathAnalyzer analyzer;
    std::vector<ZuvovIvez::BreathRegion> regions;
    for (const auto& interval : take.breaths)
        regions.push_back (breath (interval.start, interval.end));
    publishBreathMap (analyzer, regions);

    const auto figures = measure (take, &analyzer, "map", rate);

    EXPECT_LE (figures.weakestBreathDb(), -35.0);
    EXPECT_LE (std::abs (figures.speechDb), 0.01);
}
