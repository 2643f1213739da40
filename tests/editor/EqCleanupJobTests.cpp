#include "editor/EqCleanupJob.h"

#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
using Chain = EqAutoDetectStages::Chain;
using Outcome = EqCleanupJob::Outcome;

// The processor's stages, with the calls the job makes counted.
class CountingStages final : public EqAutoDetectStages
{
public:
    explicit CountingStages (EqAutoDetectStages& realStages) : stages (realStages) {}

    Chain chainInForce() const override { return stages.chainInForce(); }
    void start (Chain chain) override
    {
        ++starts;
        stages.start (chain);
    }
    bool isCollecting (Chain chain) const override { return stages.isCollecting (chain); }
    std::optional<std::vector<float>> takeCollected (Chain chain) override
    {
        auto audio = stages.takeCollected (chain);
        takenOver += audio.has_value() ? 1 : 0;
        return audio;
    }
    void detect (Chain chain, const std::vector<float>& audio) override
    {
        ++detections;
        stages.detect (chain, audio);
    }
    void setCleanupCentres (Chain chain, float mudHz, float boxHz) override { stages.setCleanupCentres (chain, mudHz, boxHz); }
    EqCleanupResult result (Chain chain) const override { return stages.result (chain); }
    void reset (Chain chain) override
    {
        ++resets;
        stages.reset (chain);
    }

    int starts = 0, takenOver = 0, detections = 0, resets = 0;

private:
    EqAutoDetectStages& stages;
};

struct CleanupJobFixture : ::testing::Test
{
    static constexpr int blockSize = 512;
    static constexpr double tickMs = 33.0;

    PreparedProcessor processor { blockSize };
    EditorContext context = processor->editorContext();
    CountingStages stages { context.eqAutoDetect };
    EqCleanupJob job { stages, context.actions };
    juce::AudioBuffer<float> voice = Signals::speechLikeBursts (2, blockSize * 64, 48000.0, 5);
    int voicePosition = 0;
    double nowMs = 10000.0;

    // The mode in force from preparation on, at the host rate (no oversampling).
    void prepareIn (int mode)
    {
        processor.set (ParameterIds::oversampling, 0.0f);
        processor.set (ParameterIds::mode, (float) mode);
        processor.prepare();
        processor->timerCallback(); // makes EQ AUTO's rings, as the host's timer would within 50 ms
    }

    void play (int blocks)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        for (int i = 0; i < blocks; ++i)
        {
            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom (channel, 0, voice, channel, voicePosition, blockSize);
            voicePosition = (voicePosition + blockSize) % voice.getNumSamples();
            processor.process (block);
        }
    }

    // Plays until the stage of the chain in force has collected all it can.
    void playUntilCollected()
    {
        const int stageRate = (int) (48000 * processor->engine.router.oversamplingFactor);
        const int hostSamples = std::max (16384, 4 * stageRate) / processor->engine.router.oversamplingFactor;
        play (hostSamples / blockSize + 2);
    }

    EqCleanupJob::Step tick()
    {
        nowMs += tickMs;
        return job.step (nowMs);
    }

    // Ticks (a millisecond apart in real time) while the worker detects; the first tick after it.
    EqCleanupJob::Step tickPastDetection()
    {
        auto step = tick();
        for (int waited = 0; step.outcome == Outcome::detecting && waited < 10000; ++waited)
        {
            EXPECT_TRUE (step.indicator) << "the light stays on while the worker detects";
            juce::Thread::sleep (1);
            step = tick();
        }
        return step;
    }

    ~CleanupJobFixture() override
    {
        while (context.actions.isEqCleanupDetectionRunning()) // the worker reaches the counting stages
            juce::Thread::sleep (1);
    }
};
} // namespace

TEST_F (CleanupJobFixture, StartsTheStagesOnceAndLightsWhileTheActiveStageCollects)
{
    prepareIn (0);
    play (20);

    EXPECT_TRUE (job.start (nowMs));
    EXPECT_FALSE (job.start (nowMs + 5.0));
    EXPECT_EQ (stages.starts, 2) << "LIVE and POST, once";
    EXPECT_EQ (job.startedAtMs(), nowMs);

    play (10);
    const auto step = tick();
    EXPECT_EQ (step.outcome, Outcome::listening);
    EXPECT_TRUE (step.indicator);
    EXPECT_FALSE (step.result.ready) << "nothing collected: the stored result, not ready since the start";
    EXPECT_EQ (stages.takenOver, 0);
}

TEST_F (CleanupJobFixture, TakesACompleteCollectionOnceAndEndsTheOtherChainsCollection)
{
    struct Case
    {
        const char* name;
        int mode;
        Chain active, other;
    };
    for (const auto& c : { Case { "LIVE", 0, Chain::live, Chain::post }, Case { "POST", 1, Chain::post, Chain::live } })
    {
        SCOPED_TRACE (c.name);
        prepareIn (c.mode);
        play (300); // pre-roll in the ring
        stages.takenOver = stages.detections = stages.resets = 0;
        ASSERT_TRUE (job.start (nowMs));
        ASSERT_EQ (job.activeChain(), c.active);

        playUntilCollected();
        ASSERT_TRUE (context.eqAutoDetect.isCollecting (c.other)) << "the chain that does not run never completes";

        const auto handOver = tick();
        EXPECT_EQ (handOver.outcome, Outcome::detecting) << "the detection runs off the message thread";
        EXPECT_EQ (stages.takenOver, 1);
        const auto step = tickPastDetection();
        EXPECT_EQ (step.outcome, Outcome::result);
        EXPECT_FALSE (step.indicator);
        EXPECT_TRUE (step.result.ready);
        EXPECT_GT (step.result.mudStrengthDb + step.result.boxStrengthDb, 0.0f) << "the voice's own spectrum was read";
        EXPECT_EQ (stages.takenOver, 1);
        EXPECT_EQ (stages.detections, 1);
        EXPECT_FALSE (job.isRunning());

        // The other chain's stage gave up its collection: ready, nothing found.
        EXPECT_EQ (stages.resets, 1);
        EXPECT_FALSE (context.eqAutoDetect.isCollecting (c.other));
        const auto other = context.eqAutoDetect.result (c.other);
        EXPECT_TRUE (other.ready);
        EXPECT_EQ (other.mudStrengthDb, 0.0f);
        EXPECT_EQ (other.boxStrengthDb, 0.0f);

        // The next tick takes nothing: the stored result stands and nothing runs.
        play (10);
        const auto next = tick();
        EXPECT_EQ (next.outcome, Outcome::idle);
        EXPECT_EQ (stages.takenOver, 1);
        EXPECT_EQ (stages.detections, 1);
        EXPECT_TRUE (next.result.ready);
        EXPECT_EQ (next.result.mudHz, step.result.mudHz);
    }
}

TEST_F (CleanupJobFixture, DuringACrossfadeToPostThePostStageIsActive)
{
    prepareIn (0);
    play (4);
    ASSERT_TRUE (job.start (nowMs));
    ASSERT_EQ (job.activeChain(), Chain::live);

    processor.set (ParameterIds::mode, 1.0f);
    // The old road fades out first (2 ms); the chains' 15 ms crossfade then starts and outlasts a block.
    for (int n = 0; n < 4 && ! processor->engine.router.modeSwitch.fading.load(); ++n)
        play (1);
    ASSERT_TRUE (processor->engine.router.modeSwitch.fading.load());
    EXPECT_EQ (job.activeChain(), Chain::post);

    // The POST stage is now the one that decides the light and the result.
    playUntilCollected();
    const auto step = tickPastDetection();
    EXPECT_EQ (step.outcome, Outcome::result);
    EXPECT_FALSE (context.eqAutoDetect.isCollecting (Chain::live)) << "LIVE stopped running mid-collection: reset";
}

TEST_F (CleanupJobFixture, ACollectionThatNeverCompletesIsCancelledAfterTwentySeconds)
{
    prepareIn (0);
    const double startMs = nowMs;
    ASSERT_TRUE (job.start (startMs));

    EXPECT_EQ (job.step (startMs + 19000.0).outcome, Outcome::listening);
    const auto atTwenty = job.step (startMs + EqCleanupJob::timeoutMs);
    EXPECT_EQ (atTwenty.outcome, Outcome::listening) << "not at 20 s";
    EXPECT_TRUE (atTwenty.indicator);

    // Past 20 s the processor cancels both stages, and in the same tick their empty result is the outcome, which
    // the decision will find too weak.
    const auto after = job.step (startMs + EqCleanupJob::timeoutMs + 1.0);
    EXPECT_EQ (after.outcome, Outcome::result);
    EXPECT_FALSE (after.indicator);
    EXPECT_TRUE (after.result.ready);
    EXPECT_EQ (after.result.mudStrengthDb, 0.0f);
    EXPECT_EQ (after.result.boxStrengthDb, 0.0f);
    EXPECT_EQ (stages.detections, 0);
    EXPECT_FALSE (context.eqAutoDetect.isCollecting (Chain::live));
    EXPECT_FALSE (context.eqAutoDetect.isCollecting (Chain::post));
}

TEST_F (CleanupJobFixture, AnOversamplingChangeMidCollectionEndsWithoutAResult)
{
    processor.set (ParameterIds::mode, 1.0f);
    processor.set (ParameterIds::oversampling, 1.0f);
    processor.prepare();
    processor->timerCallback();
    play (40);
    ASSERT_TRUE (job.start (nowMs));
    play (40);
    ASSERT_EQ (tick().outcome, Outcome::listening);

    context.actions.setOversampling (0);
    processor->timerCallback(); // re-prepares the chains: their collections end, their results not ready
    ASSERT_EQ (processor->engine.router.oversamplingFactor, 1);

    const auto step = tick();
    EXPECT_EQ (step.outcome, Outcome::endedWithoutResult);
    EXPECT_FALSE (step.indicator);
    EXPECT_FALSE (step.result.ready);
    EXPECT_FALSE (job.isRunning());
    EXPECT_EQ (tick().outcome, Outcome::idle);
}

TEST_F (CleanupJobFixture, ACancelWhileTheWorkerDetectsEndsInTheEmptyResult)
{
    prepareIn (0);
    play (300);
    ASSERT_TRUE (job.start (nowMs));
    playUntilCollected();
    ASSERT_EQ (tick().outcome, Outcome::detecting);

    // Another EQ AUTO pass takes over: the processor stops the worker and empties both results.
    context.actions.cancelEqAutoDetect();
    EXPECT_FALSE (context.actions.isEqCleanupDetectionRunning());
    const auto step = tick();
    EXPECT_EQ (step.outcome, Outcome::result);
    EXPECT_TRUE (step.result.ready);
    EXPECT_EQ (step.result.mudStrengthDb + step.result.boxStrengthDb, 0.0f);
}
