#include "dsp/clean/analyzers/BreathAnalyzer.h"
#include "support/BreathTake.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

namespace
{
/** Analyses a take captured from timeline position 0 in chunks of the given size (or as one chunk, as a media item
    is); the regions as sample intervals of the take. */
std::vector<BreathTakes::Interval> detectBreaths (const BreathTakes::Take& take, float sensitivity = 0.5f, int chunkSize = 0, bool classify = false)
{
    BreathAnalyzer analyzer;
    analyzer.mlEnabled = classify;
    analyzer.sampleRate = take.sampleRate;
    analyzer.capture = take.samples;
    analyzer.captureLen = (int64_t) take.samples.size();
    const auto step = chunkSize > 0 ? chunkSize : analyzer.captureLen;
    for (int64_t offset = 0; offset < analyzer.captureLen; offset += step)
        analyzer.chunks.push_back ({ offset, offset, (int32_t) std::min<int64_t> (step, analyzer.captureLen - offset) });
    analyzer.beginAnalysis();
    analyzer.runAnalysis (sensitivity);

    std::vector<BreathTakes::Interval> regions;
    analyzer.map.read ([&regions] (const BreathMap& map)
                       {
        for (const auto& r : map.regions)
            regions.push_back ({ r.start, r.end }); });
    return regions;
}
} // namespace

TEST (BreathDetection, FindsBreathsInPausesWithoutMarkingSpeech)
{
    // Takes of 30 s with breaths at -25 dB relative to the speech, at the default sensitivity, captured live in
    // blocks of 512 or read as one media item.
    int breaths = 0, found = 0, regions = 0, onBreaths = 0;

    for (const auto rate : { 44100.0, 48000.0 })
        for (const auto seed : { 1, 2, 3 })
        {
            const auto take = BreathTakes::makeTake (rate, 30.0, seed);
            for (const auto chunkSize : { 0, 512 })
            {
                const auto detection = BreathTakes::measureDetection (take, detectBreaths (take, 0.5f, chunkSize));
                SCOPED_TRACE ("rate " + std::to_string (rate) + ", seed " + std::to_string (seed) + ", chunks of " + std::to_string (chunkSize));

                EXPECT_GE (take.breaths.size(), 10u);
                EXPECT_GE (detection.recall (take), 0.8) << detection.breathsFound << " of " << take.breaths.size() << " breaths covered";
                EXPECT_EQ (detection.regionsOnSpeech, 0) << "regions on speech";
                EXPECT_GE (detection.precision(), 0.9) << detection.regionsOnBreaths << " of " << detection.regions << " regions on breaths";

                breaths += (int) take.breaths.size();
                found += detection.breathsFound;
                regions += detection.regions;
                onBreaths += detection.regionsOnBreaths;
            }
        }

    RecordProperty ("recall", juce::String ((double) found / breaths, 3).toStdString());
    RecordProperty ("precision", juce::String ((double) onBreaths / regions, 3).toStdString());
}

TEST (BreathDetection, AtRatesWithOneFrameCandidatesRegionsStayWithinTheTake)
{
    for (const auto rate : { 2000.0, 3000.0 })
    {
        const auto take = BreathTakes::makeTake (rate, 30.0, 4);
        const auto regions = detectBreaths (take, 1.0f);
        for (const auto& region : regions)
        {
            EXPECT_GE (region.start, 0) << rate;
            EXPECT_LE (region.end, (int64_t) take.samples.size() + 256 * 40) << rate;
            EXPECT_LT (region.start, region.end) << rate;
        }
    }
}

TEST (BreathDetection, TheClassifierFindsMoreBreathsWithoutMoreFalseFinds)
{
    // Takes of 20 s at 48 kHz read as one media item, analysed without and with the classification pass: breaths
    // at -25 dB, quiet ones at -35 dB, a hiss after every phrase, and a room-noise floor at -50 dBFS.
    BreathTakes::Shape quiet, hissing, noisy;
    quiet.breathLevelDb = -35.0;
    hissing.fricatives = true;
    noisy.noiseFloorDbfs = -50.0;
    const std::pair<const char*, BreathTakes::Shape> shapes[] = { { "breaths at -25 dB", {} }, { "quiet breaths", quiet }, { "hisses", hissing }, { "room noise", noisy } };

    struct Totals
    {
        int breaths = 0, found = 0, regions = 0, onBreaths = 0;

        void add (const BreathTakes::Take& take, const BreathTakes::Detection& detection)
        {
            breaths += (int) take.breaths.size();
            found += detection.breathsFound;
            regions += detection.regions;
            onBreaths += detection.regionsOnBreaths;
        }
        double recall() const { return (double) found / breaths; }
        double precision() const { return regions == 0 ? 1.0 : (double) onBreaths / regions; }
    };
    Totals off, on;

    for (const auto& [what, shape] : shapes)
        for (const auto seed : { 11, 12 })
        {
            const auto take = BreathTakes::makeTake (48000.0, 20.0, seed, shape);
            const auto without = BreathTakes::measureDetection (take, detectBreaths (take));
            const auto with = BreathTakes::measureDetection (take, detectBreaths (take, 0.5f, 0, true));
            off.add (take, without);
            on.add (take, with);
            std::printf ("%-18s seed %d: %2zu breaths; off %2d found, %2d of %2d regions on breaths; on %2d found, %2d of %2d\n", what, seed,
                         take.breaths.size(), without.breathsFound, without.regionsOnBreaths, without.regions, with.breathsFound,
                         with.regionsOnBreaths, with.regions);
            EXPECT_EQ (with.regionsOnSpeech, 0) << what << ", seed " << seed;
        }

    std::printf ("off: recall %.3f, precision %.3f; on: recall %.3f, precision %.3f\n", off.recall(), off.precision(), on.recall(), on.precision());
    RecordProperty ("recallWithout", juce::String (off.recall(), 3).toStdString());
    RecordProperty ("precisionWithout", juce::String (off.precision(), 3).toStdString());
    RecordProperty ("recallWith", juce::String (on.recall(), 3).toStdString());
    RecordProperty ("precisionWith", juce::String (on.precision(), 3).toStdString());

    // Measured: without the pass 54 of 71 breaths (0.761) and every region on a breath; with it all 71 and every
    // region on a breath. The quiet breaths and the hisses cost the gating nothing here; the room noise does.
    EXPECT_GT (on.recall(), off.recall());
    EXPECT_GE (on.precision(), off.precision());
    EXPECT_GE (on.recall(), 1.0);
    EXPECT_GE (on.precision(), 1.0);
}
