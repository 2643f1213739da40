// How well the room analysis reads a room: a voice of vowel bursts in rooms of known RT60 (the bursts convolved with
// exponentially decaying noise), captured as played at 48 kHz and analysed at the worker's sensitivity.

#include "dsp/clean/analyzers/RoomAnalyzer.h"

#include "support/PlayedCapture.h"
#include "support/ReverberantVoice.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace ReverberantVoice;

namespace
{
/** Samples of [from, to) that lie inside a region. */
int64_t coveredSamples (const std::vector<ZuvovIvez::RoomRegion>& regions, int64_t from, int64_t to)
{
    int64_t covered = 0;

    for (const auto& r : regions)
        covered += std::max<int64_t> (0, std::min (to, r.end) - std::max (from, r.start));

    return covered;
}

struct RoomReading
{
    float rt60 = 0.0f;
    int regions = 0;
    double offsetsInside = 0.0;   // share of speech offsets whose whole late tail (50-300 ms after) lies in a region
    double lateTailCovered = 0.0; // share of the late tails' time inside a region
    double onDirectSpeech = 0.0;  // share of the regions' time that overlaps direct speech
    float amount = 0.0f, tailMs = 0.0f;
};

RoomReading readRoom (double rt60)
{
    const auto dry = vowelBursts();
    ZuvovIvez::RoomAnalyzer analyzer;
    PlayedCapture::capture (analyzer, wet (dry, reverberationOf (dry, rt60)), rate);
    analyzer.runAnalysis (0.5f);
    EXPECT_TRUE (analyzer.isReady());

    const auto regions = analyzer.map.read ([] (const ZuvovIvez::RoomMap& map)
                                            { return map.regions; });
    int tailsInside = 0;
    int64_t lateTail = 0, lateCovered = 0, direct = 0, regionTime = 0;

    for (int b = 0; b < numBursts; ++b)
    {
        const auto from = offsetOf (b) + (int64_t) (0.05 * rate), to = offsetOf (b) + (int64_t) (0.3 * rate);
        const auto covered = coveredSamples (regions, from, to); // the regions do not overlap
        tailsInside += covered == to - from ? 1 : 0;
        lateTail += to - from;
        lateCovered += covered;
        direct += coveredSamples (regions, onsetOf (b), offsetOf (b));
    }

    for (const auto& r : regions)
        regionTime += r.end - r.start;

    RoomReading reading;
    reading.rt60 = analyzer.avgRT60.load();
    reading.regions = (int) regions.size();
    reading.offsetsInside = (double) tailsInside / numBursts;
    reading.lateTailCovered = (double) lateCovered / (double) lateTail;
    reading.onDirectSpeech = regionTime > 0 ? (double) direct / (double) regionTime : 0.0;
    reading.amount = analyzer.suggestedAmount.load();
    reading.tailMs = analyzer.suggestedTailMs.load();
    return reading;
}
} // namespace

TEST (RoomAnalysisAccuracy, Rt60RisesWithTheRoomAndTheRegionsHoldTheLateTails)
{
    struct Case
    {
        double truth;
        double lowestRatio, highestRatio; // avgRT60 / true RT60
        double offsetsInside;             // at least
        double lateTailCovered;           // at least
    };
    // Measured: ratio 2.09, 1.56, 2.54; offsets inside 100, 0, 0 %; late tails covered 100, 87, 58 %; regions on
    // direct speech 0, 0, 1 %.
    const Case cases[] = {
        { 0.3, 1.8, 2.4, 1.0, 0.95 },
        { 0.6, 1.3, 1.9, 0.0, 0.8 },
        { 1.0, 2.2, 2.9, 0.0, 0.5 },
    };

    std::printf ("true RT60  avgRT60 (ratio)  regions  offsets inside  late tails covered  on direct speech  amount  tail\n");
    float previous = 0.0f;

    for (const auto& c : cases)
    {
        const auto r = readRoom (c.truth);
        std::printf ("%.1f s      %.3f s (%.2f)  %d        %3.0f %%           %3.0f %%               %3.0f %%             %.2f    %.0f ms\n",
                     c.truth, r.rt60, r.rt60 / c.truth, r.regions, 100.0 * r.offsetsInside, 100.0 * r.lateTailCovered,
                     100.0 * r.onDirectSpeech, r.amount, r.tailMs);

        EXPECT_GT (r.rt60, previous) << c.truth << " s: the estimate rises with the room";
        EXPECT_GE (r.rt60 / c.truth, c.lowestRatio) << c.truth;
        EXPECT_LE (r.rt60 / c.truth, c.highestRatio) << c.truth;
        EXPECT_EQ (r.regions, numBursts) << c.truth << " s: one region after every burst";
        EXPECT_GE (r.offsetsInside, c.offsetsInside) << c.truth;
        EXPECT_GE (r.lateTailCovered, c.lateTailCovered) << c.truth;
        EXPECT_LE (r.onDirectSpeech, 0.03) << c.truth << " s: the regions keep off the direct voice";
        previous = r.rt60;
    }
}
