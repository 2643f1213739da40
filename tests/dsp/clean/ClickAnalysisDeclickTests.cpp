#include "DeclickFixture.h"
#include "support/ClickMaterial.h"

#include <gtest/gtest.h>

#include <cstdio>

using ZuvovIvez::ClickRegion;

// From capture to repair: the click analysis maps the clicks of played audio, and the de-click, following that map
// on the same timeline, takes them out again.

namespace
{
constexpr int64_t timelineStart = 96000;

double energy (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int count, int shiftOfA = 0)
{
    double sum = 0.0;
    for (int i = from; i < from + count; ++i)
    {
        const double d = (double) a.getSample (0, i + shiftOfA) - b.getSample (0, i);
        sum += d * d;
    }
    return sum;
}

/** The audio through a de-click that follows the analyzer's map, played from timelineStart. */
juce::AudioBuffer<float> declicked (const juce::AudioBuffer<float>& audio, const ZuvovIvez::ClickAnalyzer& analyzer)
{
    auto declick = DeclickFixture::make (1, 0.5f);
    declick->clickAnalyzer = &analyzer;
    juce::AudioBuffer<float> out (1, audio.getNumSamples() + ZuvovIvez::ProDeclick::latencySamples);
    out.clear();
    out.copyFrom (0, 0, audio, 0, 0, audio.getNumSamples());
    DeclickFixture::run (*declick, out, timelineStart);
    return out;
}
} // namespace

TEST (ClickAnalysisDeclick, TheDeclickRepairsTheClicksTheAnalysisMapped)
{
    // Clicks the map mode repairs (wider than 2 samples, found by both passes: far enough from each other that the
    // detector's level has settled on either side) on a quiet floor: bursts of 2 to 7 alternating samples, which the
    // analysis measures 3 to 8 samples wide.
    const double rate = DeclickFixture::rate;
    juce::Random random (41);
    juce::AudioBuffer<float> clean (1, (int) (20.0 * rate)), clicked;
    for (int i = 0; i < clean.getNumSamples(); ++i)
        clean.setSample (0, i, ClickMaterial::noiseFloorRms * 1.7320508f * (random.nextFloat() * 2.0f - 1.0f));
    clicked.makeCopyOf (clean);

    struct Click
    {
        int centre, steepSamples;
    };
    std::vector<Click> clicks;
    for (int at = (int) (0.7 * rate), n = 0; at < clean.getNumSamples() - (int) rate; at += (int) (1.5 * rate), ++n)
    {
        const int width = 2 + n % 6;
        const float amplitude = (n % 3 == 0 ? -0.1f : 0.1f) * (1.0f + random.nextFloat());
        for (int k = 0; k < width; ++k)
            clicked.setSample (0, at + k, clicked.getSample (0, at + k) + (k % 2 == 0 ? amplitude : -amplitude));
        clicks.push_back ({ at + width / 2, width + 1 });
    }

    auto analyzer = ClickMaterial::captured (clicked, rate, timelineStart);
    analyzer->runAnalysis (0.5f);
    ASSERT_EQ (analyzer->state.load(), ZuvovIvez::AnalyzerState::Ready);
    const auto regions = ClickMaterial::regions (*analyzer);

    // The same de-click and map over the audio with and without its clicks: what differs is what is left of them.
    const auto withClicks = declicked (clicked, *analyzer);
    const auto without = declicked (clean, *analyzer);
    const int latency = ZuvovIvez::ProDeclick::latencySamples;
    double clickEnergy = 0.0, leftEnergy = 0.0;

    for (const auto [centre, steepSamples] : clicks)
    {
        const auto region = std::find_if (regions.begin(), regions.end(), [&] (const ClickRegion& r)
                                          { return std::abs (r.position - (timelineStart + centre)) <= 32; });
        ASSERT_NE (region, regions.end()) << "click at " << centre << " is mapped";
        EXPECT_EQ (region->width, steepSamples) << "click at " << centre;
        EXPECT_EQ (region->confidence, 1.0f) << "click at " << centre;

        const int from = centre - 16;
        const double before = energy (clicked, clean, from, 33);
        const double after = energy (withClicks, without, from, 33, latency);
        clickEnergy += before;
        leftEnergy += after;
        EXPECT_LT (after, 0.01 * before) << "click at " << centre << " of width " << region->width;
    }

    const double reductionDb = 10.0 * std::log10 (clickEnergy / std::max (leftEnergy, 1.0e-30));
    std::printf ("%zu mapped clicks repaired: their energy down by %.1f dB\n", clicks.size(), reductionDb);
    EXPECT_GE (reductionDb, 30.0);
}
