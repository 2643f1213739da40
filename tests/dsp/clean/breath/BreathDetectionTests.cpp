#include "dsp/clean/analyzers/BreathAnalyzer.h"
#include "support/BreathTake.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

namespace
{
/** Analyses a take captured from timeline position 0 in chunks of the given size (or as one chunk, as a media item
    is); the regions as sample intervals of the take. */
std::vector<BreathTakes::Interval> detectBreaths (const BreathTakes::Take& take, float sensitivity = 0.5f, int chunkSize = 0)
{
    BreathAnalyzer analyzer;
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
