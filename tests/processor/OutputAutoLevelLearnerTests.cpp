#include <gtest/gtest.h>

#include "processor/OutputAutoLevelLearner.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
using HostSettings::rate;
constexpr int chunk = 512;

struct PassResult
{
    bool ended = false;
    float trim = 0.0f;
    int chunks = 0;
};

/** Feeds chunks of a sine at inputAmplitude in and outputGain times that out until the pass ends. */
PassResult runPass (OutputAutoLevelLearner& learner, float inputAmplitude, float outputGain, int maxChunks = 1000)
{
    PassResult result;

    while (result.chunks < maxChunks && ! result.ended)
    {
        const auto in = Signals::sine (2, chunk, 220.0, rate, inputAmplitude, (int64_t) result.chunks * chunk);
        auto out = in;
        out.applyGain (outputGain);

        ++result.chunks;
        if (! learner.beginChunk())
            continue;
        learner.measureInput (in, 2, chunk);
        result.ended = learner.endChunk (out, 2, chunk, result.trim);
    }
    return result;
}
} // namespace

TEST (OutputAutoLevelLearner, QuietOutputRaisesTheTrimByTheDifference)
{
    OutputAutoLevelLearner learner;
    learner.prepare (rate);
    learner.requestStart (1.0f);

    const auto result = runPass (learner, 0.5f, std::pow (10.0f, -6.0f / 20.0f));
    ASSERT_TRUE (result.ended);
    EXPECT_EQ (result.chunks, (192000 + chunk - 1) / chunk); // four seconds
    EXPECT_NEAR (result.trim, std::pow (10.0f, 6.0f / 20.0f), 1e-3f);
    EXPECT_TRUE (learner.takeFinished());
    EXPECT_FALSE (learner.takeFinished());
    EXPECT_FALSE (learner.isActive());
}

TEST (OutputAutoLevelLearner, TooLittleVoiceLeavesTheTrimAlone)
{
    struct Case
    {
        float inputAmplitude;
        float outputGain;
    };
    for (const auto& c : { Case { 0.0f, 1.0f },   // silence
                           Case { 0.005f, 0.5f }, // below -40 dB
                           Case { 0.5f, 0.0f } }) // silent output
    {
        OutputAutoLevelLearner learner;
        learner.prepare (rate);
        learner.requestStart (2.0f);

        const auto result = runPass (learner, c.inputAmplitude, c.outputGain);
        ASSERT_TRUE (result.ended);
        EXPECT_FLOAT_EQ (result.trim, 2.0f);
        EXPECT_TRUE (learner.takeFinished()); // a pass that learned nothing still ends
    }
}

TEST (OutputAutoLevelLearner, StartTrimAndResultAreClamped)
{
    OutputAutoLevelLearner learner;
    learner.prepare (rate);
    learner.requestStart (5000.0f);

    const auto result = runPass (learner, 0.5f, 0.25f);
    ASSERT_TRUE (result.ended);
    EXPECT_FLOAT_EQ (result.trim, 1024.0f);
}

TEST (OutputAutoLevelLearner, RequestsTakeEffectOnlyAtTheNextChunk)
{
    OutputAutoLevelLearner learner;
    learner.prepare (rate);
    EXPECT_FALSE (learner.beginChunk());

    learner.requestStart (1.0f);
    EXPECT_FALSE (learner.isActive()); // posted, not yet taken by the audio thread
    EXPECT_TRUE (learner.beginChunk());
    EXPECT_EQ (learner.getSamplesLeft(), 192000);

    runPass (learner, 0.5f, 1.0f, 10); // part of a pass

    learner.requestStop();
    EXPECT_FALSE (learner.beginChunk());
    EXPECT_EQ (learner.getSamplesLeft(), 0);
    EXPECT_FALSE (learner.takeFinished());

    // A new pass starts from clean accumulators: the earlier partial pass does not leak into it.
    learner.requestStart (1.0f);
    const auto result = runPass (learner, 0.5f, 0.5f);
    EXPECT_NEAR (result.trim, 2.0f, 1e-3f);
}
