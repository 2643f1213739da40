#include "dsp/clean/analyzers/BreathAnalyzer.h"
#include "dsp/clean/analyzers/RoomAnalyzer.h"
#include "support/CaptureFixture.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

namespace
{
float smoothstep (float x) { return (3.0f - 2.0f * x) * x * x; }

using CaptureFixture::makeReady;

BreathMap breathFixture()
{
    BreathMap map;
    map.regions = {
        { 1000, 1300, 1000, 1300, 0.8f, 0.0f }, // fades 96 in and 128 out, full depth 1096..1171
        { 2000, 2001, 2000, 2001, 1.0f, 0.0f }, // one sample long
        { 3000, 3100, 3000, 3100, 1.0f, 0.0f }, // shorter than both fades: 43 in, 57 out
        { 5000, 6000, 5000, 6000, 0.5f, 0.0f }, // overlapped by the next one
        { 5100, 5200, 5100, 5200, 1.0f, 0.0f },
    };
    return map;
}
} // namespace

TEST (BreathMapLookup, DepthAcrossRegionsEdgesAndGaps)
{
    BreathAnalyzer analyzer;
    makeReady (analyzer, breathFixture());

    struct Case
    {
        long long position;
        float expected;
    };
    const Case cases[] = {
        { 999, 0.0f },                      // before the first region
        { 1000, 0.0f },                     // at a start: x = 0
        { 1048, 0.8f * smoothstep (0.5f) }, // half way through the fade-in
        { 1096, 0.8f },                     // core begins after the 96-sample minimum fade
        { 1171, 0.8f },                     // last core sample
        { 1236, 0.8f * smoothstep (0.5f) }, // half way through the 128-sample fade-out
        { 1299, 0.8f * smoothstep (1.0f / 128.0f) },
        { 1300, 0.0f },                       // at the end
        { 1500, 0.0f },                       // between regions
        { 2000, 0.0f },                       // a one-sample region has depth 0 at its only sample
        { 3021, smoothstep (21.0f / 43.0f) }, // short region: fades in the ratio 96 : 128
        { 3043, 1.0f },
        { 3071, smoothstep (29.0f / 57.0f) },
        { 5050, 0.5f * smoothstep (50.0f / 96.0f) }, // only the overlapped region starts before
        { 5150, smoothstep (50.0f / 57.0f) },        // the later region wins
        { 5500, 0.0f },                              // past the later region: the earlier one is not consulted
        { 7000, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (analyzer.queryPosition (c.position), c.expected) << "position " << c.position;
}

TEST (BreathMapLookup, EmptyOrNotReadyMapGivesNoDepth)
{
    BreathAnalyzer empty;
    makeReady (empty, BreathMap {});
    EXPECT_EQ (empty.queryPosition (1100), 0.0f);

    BreathAnalyzer analysing;
    makeReady (analysing, breathFixture());
    analysing.beginAnalysis();
    EXPECT_EQ (analysing.queryPosition (1100), 0.0f);

    BreathAnalyzer reset;
    makeReady (reset, breathFixture());
    reset.resetToIdle();
    EXPECT_EQ (reset.queryPosition (1100), 0.0f);
    EXPECT_EQ (reset.regionCount.load(), 0);
}

TEST (RoomMapLookup, BandDepthsFollowTheRegionShape)
{
    RoomMap map;
    map.regions = {
        { 10000, 30000, 12000, 25000, 0.3f, { 0.2f, -0.5f, 0.9f, 0.4f } }, // fades 2048 in, 5000 out
        { 40000, 50000, 40000, 50000, 1.0f, { -0.1f, -0.2f, -0.3f, -0.4f } },
    };
    RoomAnalyzer analyzer;
    makeReady (analyzer, map);

    struct Case
    {
        long long position;
        float shape;
    };
    const Case cases[] = { { 9999, 0.0f }, { 11024, 0.5f }, { 20000, 1.0f }, { 27500, 0.5f }, { 30000, 0.0f }, { 35000, 0.0f } };

    for (const auto& c : cases)
    {
        const auto depths = analyzer.queryPosition (c.position);
        float largest = 0.0f;

        for (size_t band = 0; band < 4; ++band)
        {
            const auto expected = map.regions[0].bandDepth[band] * c.shape;
            EXPECT_FLOAT_EQ (depths.bandDepth[band], expected) << "position " << c.position << " band " << band;
            largest = std::max (largest, expected);
        }

        EXPECT_FLOAT_EQ (depths.maxDepth, largest) << "position " << c.position;
    }

    const auto negative = analyzer.queryPosition (45000);
    EXPECT_LT (negative.bandDepth[3], 0.0f);
    EXPECT_EQ (negative.maxDepth, 0.0f);

    analyzer.resetToIdle();
    EXPECT_EQ (analyzer.queryPosition (20000).maxDepth, 0.0f);
    EXPECT_EQ (analyzer.queryPosition (20000).bandDepth[2], 0.0f);
}
