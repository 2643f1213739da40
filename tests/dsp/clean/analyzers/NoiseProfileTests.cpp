/*
 * Checks the statistics that make a noise profile out of frames, mostly on values written by hand
 * so that each expected number can be worked out on paper. Tables drive the free functions for the
 * percentile spread, the floor in decibels, the stationarity weight and the region on the
 * timeline. The profile tests build frames with noiseFramesOf and hand them to measureNoiseProfile
 * through profileOf, to see which frames count towards which figure.
 */
#include "dsp/clean/analyzers/NoiseProfile.h"
#include "support/UnstoppedCheckpoint.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZuvovIvez;

namespace
{
/** Frames made by hand: each given as its six band values; the level is their sum. */
NoiseFrames noiseFramesOf (const std::vector<NoiseBands::Bands>& bands)
{
    NoiseFrames frames;
    for (const auto& b : bands)
    {
        float level = 0.0f;
        for (const auto e : b)
            level += e;
        frames.bands.push_back (b);
        frames.levels.push_back (level);
    }
    return frames;
}

// Splits the level equally over the six bands, so noiseFramesOf adds it up to the same level
// again.
NoiseBands::Bands even (float level)
{
    NoiseBands::Bands bands;
    bands.fill (level / 6.0f);
    return bands;
}

// Passes an empty result on for the caller to judge, since too few audible frames is a valid
// outcome; the progress of 0.7 is expected when there is a profile.
std::optional<NoiseProfile> profileOf (const NoiseFrames& frames)
{
    UnstoppedCheckpoint run;
    auto profile = measureNoiseProfile (frames, run.checkpoint);
    if (profile)
        EXPECT_FLOAT_EQ (run.progress.load(), 0.7f);
    return profile;
}
} // namespace

TEST (NoiseProfile, BandSpreadIsTheFifthAndNinetiethPercentileOfTheValuesThatHeldSignal)
{
    std::vector<float> ramp;
    // Filled from high to low, so the percentiles can't come out right without ordering the
    // values.
    for (int i = 20; i >= 1; --i)
        ramp.push_back ((float) i * 1.0e-3f);

    // Ranks count from 0 in rising order and are truncated: trunc(0.05 * 20) = 1 picks the second
    // smallest, 2e-3, and trunc(0.9 * 20) = 18 picks 19e-3. In the second case two values remain,
    // giving ranks 0 and 1. With fewer than two values that held signal, the fixed pair 1e-10 and
    // 1e-4 comes back.
    const struct
    {
        const char* what;
        std::vector<float> values;
        float p05, p90;
    } cases[] = {
        { "20 values: ranks 1 and 18", ramp, 2.0e-3f, 19.0e-3f },
        { "values below 1e-10 do not count", { 0.0f, 1.0e-12f, 6.0e-3f, 5.0e-3f }, 5.0e-3f, 6.0e-3f },
        { "the envelope floor counts", { 1.0e-10f, 1.0e-10f, 1.0e-10f }, 1.0e-10f, 1.0e-10f },
        { "one value that held signal: nothing to measure", { 1.0e-3f, 1.0e-12f, 0.0f }, 1.0e-10f, 1.0e-4f },
        { "no value", {}, 1.0e-10f, 1.0e-4f },
    };

    for (const auto& c : cases)
    {
        const auto spread = bandSpreadOf (c.values);
        EXPECT_FLOAT_EQ (spread.p05, c.p05) << c.what;
        EXPECT_FLOAT_EQ (spread.p90, c.p90) << c.what;
    }

    // The fixed pair is chosen to fall out harmlessly further on: its floor of -200 dB is held at
    // -100, and its 120 dB of spread is far beyond the 30 dB at which the weight reaches 0.
    const auto nothing = bandSpreadOf ({ 1.0e-3f });
    EXPECT_EQ (bandFloorDbOf (nothing.p05), -100.0f);
    EXPECT_EQ (stationarityWeight (nothing, 1.0f, 6.0f), 0.0f);
}

TEST (NoiseProfile, BandFloorIsTheFifthPercentileInDecibelsDownToMinus100)
{
    EXPECT_FLOAT_EQ (bandFloorDbOf (0.01f), -40.0f);
    EXPECT_FLOAT_EQ (bandFloorDbOf (1.0e-5f), -100.0f);
    EXPECT_EQ (bandFloorDbOf (1.0e-10f), -100.0f);
    EXPECT_EQ (bandFloorDbOf (0.0f), -100.0f);
    // NaN fails every comparison, so it needs a path to -100 that doesn't depend on being less
    // than something.
    EXPECT_EQ (bandFloorDbOf (std::nanf ("")), -100.0f);
}

TEST (NoiseProfile, StationarityWeightFallsFromFourTo30DecibelsOfSpreadAndFollowsTheBandsShare)
{
    const auto spreadOf = [] (float rangeDb)
    { return BandSpread { 1.0e-3f, 1.0e-3f * std::pow (10.0f, rangeDb / 20.0f) }; };

    // The weight is 0.975 times the steadiness times the share, where the share is mean * 6 /
    // sumOfMeans held between 0.4 and 1.3. A mean of 0.8 out of 6 gives 0.78; a mean of 3 gives
    // 0.975 * 1.3, about 1.27, which is cut to 1. 17 dB is the middle of 4 to 30, where the
    // smoothstep is 0.5 and the weight 0.4875.
    const struct
    {
        const char* what;
        BandSpread spread;
        float mean, sumOfMeans, weight;
    } cases[] = {
        { "steady (3 dB), an average share", spreadOf (3.0f), 1.0f, 6.0f, 0.975f },
        { "at 4 dB still full", spreadOf (4.0f), 1.0f, 6.0f, 0.975f },
        { "half way (17 dB): smoothstep at 0.5", spreadOf (17.0f), 1.0f, 6.0f, 0.4875f },
        { "30 dB and more: not steady", spreadOf (30.0f), 1.0f, 6.0f, 0.0f },
        { "a large share is held to 1.3 (and the weight to 1)", spreadOf (0.0f), 3.0f, 6.0f, 1.0f },
        { "a small share is held to 0.4", spreadOf (0.0f), 0.1f, 6.0f, 0.39f },
        { "share 0.8", spreadOf (0.0f), 0.8f, 6.0f, 0.78f },
        { "no noise to share: no share factor", spreadOf (0.0f), 0.0f, 1.0e-11f, 0.975f },
        { "a band that held nothing", { 1.0e-10f, 1.0e-4f }, 1.0f, 6.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (stationarityWeight (c.spread, c.mean, c.sumOfMeans), c.weight, 1.0e-4f) << c.what;
}

TEST (NoiseProfile, LevelsComeFromTheAudibleFramesAndSilenceGivesNothing)
{
    std::vector<NoiseBands::Bands> bands;
    for (int i = 1; i <= 20; ++i)
        bands.push_back (even ((float) i * 1.0e-3f));
    for (int i = 0; i < 30; ++i)
        bands.push_back (even (9.0e-5f)); // below 1e-4: not counted

    const auto profile = profileOf (noiseFramesOf (bands));
    ASSERT_TRUE (profile);
    EXPECT_FLOAT_EQ (profile->noiseFloor, 2.0e-3f) << "rank trunc(0.05 x 20) of the 20 audible levels";
    EXPECT_FLOAT_EQ (profile->speechLevel, 19.0e-3f) << "rank trunc(0.9 x 20)";
    // All 50 frames count here, so rank trunc(0.05 * 50) = 2 falls among the 30 quiet ones.
    // Counting the audible frames alone would give 2e-3 / 6 instead.
    for (const auto floorDb : profile->bandFloorDb)
        EXPECT_NEAR (floorDb, 20.0f * std::log10 (9.0e-5f / 6.0f), 1.0e-3f) << "the band floors count every frame";

    // At least four audible frames are needed. The second case has five frames but three audible
    // ones, so it's the audible count that decides.
    const struct
    {
        const char* what;
        std::vector<NoiseBands::Bands> bands;
    } silent[] = {
        { "three frames", { even (1.0f), even (1.0f), even (1.0f) } },
        { "three audible frames", { even (1.0f), even (1.0f), even (1.0f), even (9.0e-5f), even (0.0f) } },
    };
    for (const auto& c : silent)
        EXPECT_FALSE (profileOf (noiseFramesOf (c.bands))) << c.what;

    EXPECT_TRUE (profileOf (noiseFramesOf ({ even (1.0f), even (1.0f), even (1.0f), even (2.0e-4f) }))) << "four audible frames";
}

TEST (NoiseProfile, BandSharesComeFromTheFramesWithinSixTimesTheNoiseFloor)
{
    // 96 steady noise frames spread evenly over the bands, two frames at 5.9 x their level all in band 5 (noise
    // frames) and two at 6.1 x all in band 4 (not). The spreads stay flat (0 dB), so only the shares set the weights.
    std::vector<NoiseBands::Bands> bands (96, even (1.0f));
    for (int i = 0; i < 2; ++i)
    {
        bands.push_back ({ 1.0e-9f, 1.0e-9f, 1.0e-9f, 1.0e-9f, 1.0e-9f, 5.9f });
        bands.push_back ({ 1.0e-9f, 1.0e-9f, 1.0e-9f, 1.0e-9f, 6.1f, 1.0e-9f });
    }

    const auto profile = profileOf (noiseFramesOf (bands));
    ASSERT_TRUE (profile);
    ASSERT_FLOAT_EQ (profile->noiseFloor, 1.0f);

    const auto& w = profile->bandWeight;
    // Over the 98 noise frames band 5 adds up to 16 + 11.8 = 27.8 and each other band to about 16,
    // 107.8 in all. Its share is 27.8 * 6 / 107.8, about 1.55, held to 1.3 and the weight to 1.
    // The others have about 0.89, hence a weight near 0.87.
    EXPECT_EQ (w[5], 1.0f) << "band 5 carries more than its share of the noise frames";
    EXPECT_LT (w[0], 0.9f);
    for (size_t b = 1; b < 5; ++b)
        EXPECT_FLOAT_EQ (w[b], w[0]) << "band " << b << ": the frames above 6 x the floor are no noise frames";
}

TEST (NoiseProfile, TheRegionSpansTheChunksWithItsCore35MsAnd58MsInside)
{
    const std::array<float, 6> weights { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f };
    // The margins are 35 ms and 58 ms, truncated to samples: 1543 and 2557 at 44.1 kHz. At 48 kHz
    // they take 1680 + 2784 = 4464 samples, so a region of 4465 keeps a core of one sample, while
    // at 4464 the core would be empty and takes the region's own bounds. Gaps between chunks
    // belong to the region.
    const struct
    {
        const char* what;
        std::vector<ChunkPos> chunks;
        double rate;
        NoiseRegion region; // weights and confidence as above
    } cases[] = {
        { "one pass at 48 kHz", { { 0, 1000, 48000 } }, 48000.0, { 1000, 49000, 2680, 46216 } },
        { "at 44.1 kHz the margins are truncated", { { 0, 0, 44100 } }, 44100.0, { 0, 44100, 1543, 41543 } },
        { "from the first chunk to the end of the last", { { 0, 500, 100 }, { 100, 9000, 10000 } }, 48000.0, { 500, 19000, 2180, 16216 } },
        { "just long enough for a core", { { 0, 0, 4465 } }, 48000.0, { 0, 4465, 1680, 1681 } },
        { "cores that would meet collapse to the bounds", { { 0, 0, 4464 } }, 48000.0, { 0, 4464, 0, 4464 } },
        { "cores that would cross too", { { 0, 200, 100 } }, 48000.0, { 200, 300, 200, 300 } },
    };

    for (const auto& c : cases)
    {
        const auto region = regionSpanning (c.chunks, c.rate, weights);
        ASSERT_TRUE (region) << c.what;
        EXPECT_EQ (region->start, c.region.start) << c.what;
        EXPECT_EQ (region->end, c.region.end) << c.what;
        EXPECT_EQ (region->coreStart, c.region.coreStart) << c.what;
        EXPECT_EQ (region->coreEnd, c.region.coreEnd) << c.what;
        EXPECT_EQ (region->confidence, 1.0f) << c.what;
        EXPECT_EQ (region->bandWeight, weights) << c.what;
    }

    EXPECT_FALSE (regionSpanning ({}, 48000.0, weights)) << "no chunk, no region";
}
