#include <gtest/gtest.h>

#include "processor/OutputAutoLevelLearner.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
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
    juce::AudioBuffer<float> in (2, chunk), out (2, chunk);
    PassResult result;
    int64_t t = 0;

    while (result.chunks < maxChunks && ! result.ended)
    {
        for (int i = 0; i < chunk; ++i, ++t)
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto x = inputAmplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (double) t / rate);
                in.setSample (ch, i, x);
                out.setSample (ch, i, x * outputGain);
            }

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
    struct Case { float inputAmplitude; float outputGain; };
    for (const auto& c : { Case { 0.0f, 1.0f },      // silence
                           Case { 0.005f, 0.5f },    // below -40 dB
                           Case { 0.5f, 0.0f } })    // silent output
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
