/*
 * Checks how frameCapture turns a capture into frames of 256 samples, each with six band envelopes
 * and their sum. Restart points are tested by comparing frames value for value with those of
 * separate captures that begin at the same samples, so a restart has to act exactly like a fresh
 * start. The remaining tests cover the contents of a frame, the floor under silence, and how a
 * stop request ends the work.
 */
#include "dsp/clean/analyzers/NoiseFrames.h"

#include "support/HostSettings.h"
#include "support/Signals.h"
#include "support/UnstoppedCheckpoint.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

namespace
{
using HostSettings::rate;

NoiseFrames framedNoise (const std::vector<float>& samples, std::vector<int64_t> restarts)
{
    UnstoppedCheckpoint run;
    auto frames = frameCapture (samples.data(), (int64_t) samples.size(), std::move (restarts), rate, run.checkpoint);
    EXPECT_TRUE (frames.has_value());
    EXPECT_FLOAT_EQ (run.progress.load(), 0.4f);
    // Falls back to empty frames, so a missing result fails the callers' size checks instead of
    // dereferencing an empty optional.
    return frames ? *frames : NoiseFrames {};
}

/** Frames [first, first + count) of a equal frames [0, count) of b, value for value. */
void expectSameFrames (const NoiseFrames& a, size_t first, const NoiseFrames& b, size_t count, const char* what)
{
    // Guards the indexing below. An ASSERT here leaves this helper alone; the calling test goes
    // on.
    ASSERT_GE (a.size(), first + count) << what;
    ASSERT_GE (b.size(), count) << what;
    for (size_t f = 0; f < count; ++f)
    {
        ASSERT_EQ (a.bands[first + f], b.bands[f]) << what << ", frame " << first + f;
        ASSERT_EQ (a.levels[first + f], b.levels[f]) << what << ", frame " << first + f;
    }
}
} // namespace

TEST (NoiseFrames, StartFromRestAtEveryRestartPointOnTheSameGrid)
{
    const auto noise = Signals::noise (5, 1, 20000, 0.1f);
    const auto whole = Signals::samplesOf (noise);
    const auto plain = framedNoise (whole, {});
    ASSERT_EQ (plain.size(), 20000u / 256u) << "one frame per 256 samples, the rest left over";

    // Out of order, with sample 0 and a point beyond the capture, which are no restarts.
    const auto restarted = framedNoise (whole, { 12288, 0, 4096, 50000 });
    ASSERT_EQ (restarted.size(), plain.size());
    expectSameFrames (restarted, 0, plain, 16, "before the first restart");
    expectSameFrames (restarted, 16, framedNoise (Signals::samplesOf (noise, 0, 4096), {}), 32, "from 4096 on, as if the capture began there");
    expectSameFrames (restarted, 48, framedNoise (Signals::samplesOf (noise, 0, 12288), {}), plain.size() - 48, "from 12288 on");

    expectSameFrames (framedNoise (whole, { 0 }), 0, plain, plain.size(), "sample 0 is no restart");
}

TEST (NoiseFrames, EachFrameHoldsTheSixEnvelopesAndTheirSum)
{
    const auto frames = framedNoise (Signals::samplesOf (Signals::pinkNoise (1, 4096, 0.1f, 3)), {});
    ASSERT_EQ (frames.size(), 16u);
    for (size_t f = 0; f < frames.size(); ++f)
    {
        float sum = 0.0f;
        for (const auto e : frames.bands[f])
        {
            EXPECT_GE (e, NoiseBands::envelopeFloor);
            sum += e;
        }
        // Exact equality holds because the sum is taken in band order here too; another order
        // could round differently.
        EXPECT_EQ (frames.levels[f], sum) << "frame " << f;
    }

    const auto silent = framedNoise (std::vector<float> (1024, 0.0f), {});
    for (const auto& bands : silent.bands)
        for (const auto e : bands)
            EXPECT_EQ (e, NoiseBands::envelopeFloor) << "silence rests on the envelope floor";
}

TEST (NoiseFrames, StopsWhenAskedAndReportsItsProgress)
{
    const auto samples = Signals::samplesOf (Signals::noise (5, 1, 48000 * 4, 0.1f));
    std::atomic<float> progress { 0.0f };
    std::vector<float> heard;
    // Logs each poll and asks to stop once progress is above 0.2, which is halfway through
    // framing, as that ends at 0.4.
    const StopRequest stopHalfWay = [&]
    {
        heard.push_back (progress.load());
        return progress.load() > 0.2f;
    };
    AnalysisCheckpoint checkpoint (progress, stopHalfWay);

    EXPECT_FALSE (frameCapture (samples.data(), (int64_t) samples.size(), {}, rate, checkpoint).has_value());
    EXPECT_TRUE (checkpoint.stopRequested()) << "a stop once heard stays heard";
    EXPECT_LT (progress.load(), 0.4f);
    // Counts polls, not progress steps: the request must be heard between steps as well, or a stop
    // would wait for the next one.
    EXPECT_GT (heard.size(), 10u) << "the request is polled every few thousand samples";
}
