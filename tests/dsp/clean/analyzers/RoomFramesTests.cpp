/*
 * Checks how a capture is cut into frames of 256 samples and what is measured for each.
 * frameRoomCapture filters the samples into band envelopes and derives energy, decay ratio,
 * flatness and flux, starting its filters afresh at given restart positions. measureNeighbourhood
 * then works on finished frames and adds coherence and dynamic ratio, so it is tested on frames
 * made by hand. Framing must also survive non-finite samples and give no result when stopped.
 */
#include "dsp/clean/analyzers/RoomFrames.h"

#include "dsp/clean/analyzers/RoomFramesFixture.h"
#include "support/HostSettings.h"
#include "support/Signals.h"
#include "support/UnstoppedCheckpoint.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;
using RoomFramesFixture::framesOf;

namespace
{
using HostSettings::rate;

// Each framing that runs to its end must leave the progress at 0.45. If it yields nothing, the
// test is marked as failed and gets empty frames, so no empty optional is dereferenced.
RoomFrames framedRoom (const std::vector<float>& samples, std::vector<int64_t> restarts = {})
{
    UnstoppedCheckpoint run;
    auto frames = frameRoomCapture (samples.data(), (int64_t) samples.size(), std::move (restarts), rate, run.checkpoint);
    EXPECT_TRUE (frames.has_value());
    EXPECT_FLOAT_EQ (run.progress.load(), 0.45f);
    return frames ? *frames : RoomFrames {};
}

/** Frames [first, first + count) of a equal frames [0, count) of b in everything the framing measures. */
void expectSameFrames (const RoomFrames& a, size_t first, const RoomFrames& b, size_t count, const char* what)
{
    ASSERT_GE (a.size(), first + count) << what;
    ASSERT_GE (b.size(), count) << what;
    for (size_t f = 0; f < count; ++f)
    {
        ASSERT_EQ (a.bands[first + f], b.bands[f]) << what << ", frame " << first + f;
        ASSERT_EQ (a.energy[first + f], b.energy[f]) << what << ", frame " << first + f;
        ASSERT_EQ (a.decayRatio[first + f], b.decayRatio[f]) << what << ", frame " << first + f;
        ASSERT_EQ (a.flatness[first + f], b.flatness[f]) << what << ", frame " << first + f;
        // Flux looks back at the previous frame. The first compared frame may have one in a but
        // none in b, so its flux is left out.
        if (f > 0)
            ASSERT_EQ (a.flux[first + f], b.flux[f]) << what << ", frame " << first + f;
    }
}

} // namespace

TEST (RoomFrames, StartFromRestWhereTheTimelineJumpsOnTheSameGrid)
{
    const auto voice = Signals::speechLikeBursts (1, 30000, rate, 9);
    const auto whole = Signals::samplesOf (voice);
    const auto plain = framedRoom (whole);
    ASSERT_EQ (plain.size(), 30000u / 256u) << "one frame per 256 samples, the partial frame left out";

    // 12800 is 50 * 256, so the restart falls exactly between frames 49 and 50. The 17200 samples
    // after it give 67 frames, the same as 117 - 50, which lets both sides be compared to the end.
    const auto restarted = framedRoom (whole, { 12800 });
    expectSameFrames (restarted, 0, plain, 50, "before the restart");
    expectSameFrames (restarted, 50, framedRoom (Signals::samplesOf (voice, 0, 12800)), plain.size() - 50,
                      "from the restart on, as if the capture began there");

    // A restart inside a frame: the frames keep their grid.
    EXPECT_EQ (framedRoom (whole, { 1000 }).size(), plain.size());
}

TEST (RoomFrames, SilenceRestsOnTheEnvelopeFloor)
{
    const auto frames = framedRoom (std::vector<float> (2048, 0.0f));
    // 2048 samples make exactly 8 frames.
    ASSERT_EQ (frames.size(), 8u);
    for (size_t f = 0; f < frames.size(); ++f)
    {
        EXPECT_FLOAT_EQ (frames.energy[f], 4.0e-10f);
        EXPECT_EQ (frames.flatness[f], 0.0f) << "no level above 1e-10 a band: no flatness";
        EXPECT_EQ (frames.flux[f], 0.0f);
        EXPECT_EQ (frames.decayRatio[f], 0.0f);
    }
}

TEST (RoomFrames, TheDecayRatioRisesOnlyWhenTheLevelFalls)
{
    // Half a second of noise, then silence: a fast RMS falls at once, a slow one lingers.
    auto samples = Signals::samplesOf (Signals::noise (3, 1, 24000, 0.5f));
    samples.resize (48000, 0.0f);
    auto nonFinite = samples;
    // Both values lie in the silent half. In a recursive filter a single NaN would stay in the
    // state and spoil every later frame, so the loop below checks all frames to the end.
    nonFinite[30000] = std::numeric_limits<float>::quiet_NaN();
    nonFinite[30001] = std::numeric_limits<float>::infinity();

    const auto frames = framedRoom (samples);
    EXPECT_LT (frames.decayRatio[80], 0.2f) << "steady noise";
    // The noise stops inside frame 93 (24000 / 256 = 93.75). Frame 105 starts at sample 26880,
    // which is 2880 samples or 60 ms later.
    EXPECT_GT (frames.decayRatio[24000 / 256 + 12], 0.9f) << "60 ms after the noise stops";

    const auto sanitised = framedRoom (nonFinite);
    for (size_t f = 0; f < sanitised.size(); ++f)
        ASSERT_TRUE (std::isfinite (sanitised.energy[f]) && std::isfinite (sanitised.decayRatio[f])) << "frame " << f;
}

TEST (RoomFrames, CoherenceFluxAndDynamicRatioFromTheEnvelopes)
{
    const float b = 0.1f;
    auto frames = framesOf ({
        { b, b, b, b },
        { 2 * b, 2 * b, 2 * b, 2 * b }, // all four bands rise by the same amount
        { 3 * b, 2 * b, 2 * b, 2 * b }, // one band moves
        { 3 * b, 2 * b, 2 * b, 2 * b }, // nothing moves
        { 4 * b, 1 * b, 3 * b, 1 * b }, // moves that cancel out
    });
    measureNeighbourhood (frames);

    // The first frame has nothing before it and gives 0. Four equal moves give 1, one moving band
    // of four gives 0.25, and in the last frame +b, -b, +b, -b add up to 0.
    const float expected[] = { 0.0f, 1.0f, 0.25f, 0.0f, 0.0f };
    for (size_t f = 0; f < 5; ++f)
        EXPECT_NEAR (frames.coherence[f], expected[f], 1.0e-6f) << "frame " << f;

    // Energy 1 everywhere but one loud frame of 10: the ratio sees it within 7 frames either side.
    std::vector<RoomBands::Bands> bands (30, { 0.25f, 0.25f, 0.25f, 0.25f });
    // The ratio is the smallest energy over the largest within 7 frames either side. Frame 7
    // reaches up to 14 and sees only 1 / 1; frame 8 reaches 15 and gets 1 / 10. Frame 21 still
    // reaches back to 15 but ends at 28, while frame 22 spans 15 to 29 and gets 0 / 10.
    bands[15] = { 2.5f, 2.5f, 2.5f, 2.5f };
    bands[29] = { 0.0f, 0.0f, 0.0f, 0.0f };
    auto spread = framesOf (bands);
    measureNeighbourhood (spread);
    EXPECT_FLOAT_EQ (spread.dynamicRatio[7], 1.0f);
    EXPECT_FLOAT_EQ (spread.dynamicRatio[8], 0.1f);
    EXPECT_FLOAT_EQ (spread.dynamicRatio[21], 0.1f);
    EXPECT_FLOAT_EQ (spread.dynamicRatio[22], 0.0f) << "the silent last frame lies within reach";

    // With no energy at all the ratio would be 0 / 0; it has to be 1, the value for an even level.
    auto silent = framesOf ({ { 0.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f, 0.0f } });
    measureNeighbourhood (silent);
    EXPECT_EQ (silent.dynamicRatio, (std::vector<float> { 1.0f, 1.0f })) << "no level: no spread";
}

TEST (RoomFrames, StopsWhenAsked)
{
    const auto samples = Signals::samplesOf (Signals::noise (5, 1, 48000 * 4, 0.1f));
    std::atomic<float> progress { 0.0f };
    // The request reads the same progress that the checkpoint writes, so the framing stops itself
    // partway, once it has passed 0.2 of its way to 0.45.
    const StopRequest stopHalfWay = [&]
    { return progress.load() > 0.2f; };
    AnalysisCheckpoint checkpoint (progress, stopHalfWay);

    // A stopped framing returns no frames at all, not the part finished so far.
    EXPECT_FALSE (frameRoomCapture (samples.data(), (int64_t) samples.size(), {}, rate, checkpoint).has_value());
    EXPECT_LT (progress.load(), 0.45f);
}
