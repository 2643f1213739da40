/*
 * Checks how the EQ stage records audio for its automatic detection. Each captured block is mixed
 * to mono and written into a ring that holds the last five seconds, and also into a separate
 * collection once startAutoDetect has been called. When that is full, collectAutoDetectAudio hands
 * over one stretch, made of the ring's audio from before the start and the collection, and
 * runAutoDetectOnAudio then analyses it. Most tests feed a rising count instead of sound, so a
 * value found in a buffer tells exactly which sample it is.
 */
#include "EqStageFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
/** Feeds blocks whose channel 0 counts up the samples fed so far (0, 1, 2, ...); channel 1 carries the count plus 2
    and any further channel a value far away, so the mono mean of two channels is the count plus 1. */
struct RampFeeder
{
    EqStage& stage;
    int channels = 2;
    // Runs on across calls to feed, so each sample of a test has its own number. Float holds whole
    // numbers exactly up to 16777216, far above the counts used here, so the comparisons can be
    // exact.
    int fed = 0;

    void feed (int numSamples, int blockSize)
    {
        for (int done = 0; done < numSamples; done += blockSize)
        {
            // The last block takes what is left: 45000 samples in blocks of 700 are 64 full blocks
            // and one of 200.
            const int length = std::min (blockSize, numSamples - done);
            juce::AudioBuffer<float> block (channels, length);
            for (int i = 0; i < length; ++i)
                for (int ch = 0; ch < channels; ++ch)
                    block.setSample (ch, i, (float) (fed + i) + (ch == 1 ? 2.0f : ch >= 2 ? 1.0e6f
                                                                                          : 0.0f));
            stage.captureToRingBuffer (block);
            // Counts on even when the stage did not take the block, so a dropped block shows as a
            // gap in the captured values.
            fed += length;
        }
    }

    /** What the capture should hold for the sample fed as number `index`. */
    float monoOf (int index) const { return (float) index + (channels >= 2 ? 1.0f : 0.0f); }
};

std::unique_ptr<EqStage> stageAt (double rate, int channels = 2)
{
    return EqStageFixture::prepared (rate, 512, channels);
}
} // namespace

TEST (EqAutoCapture, TheRingHoldsChannelZeroOrTheMeanOfTheFirstTwoChannels)
{
    for (int channels : { 1, 2, 3 })
    {
        auto stage = stageAt (8000.0, channels);
        RampFeeder feeder { *stage, channels };
        feeder.feed (3000, 512);

        // The ring has 40000 slots at 8 kHz and 3000 samples do not wrap it, so slot and sample
        // number are equal. Slots 511 and 512 lie on either side of a block boundary.
        for (int slot : { 0, 511, 512, 2999 })
            EXPECT_EQ (stage->autoCapture.ringSample (slot), feeder.monoOf (slot)) << channels << " channels, slot " << slot;
    }
}

TEST (EqAutoCapture, TheRingWrapsAtFiveSecondsAndKeepsTheLatestAudio)
{
    // (int) (5 x 8000.3) = 40001 slots; 45000 samples wrap it once.
    auto stage = stageAt (8000.3);
    RampFeeder feeder { *stage };
    feeder.feed (45000, 700);

    const auto& capture = stage->autoCapture;
    ASSERT_EQ (capture.ringSize(), 40001);
    // The next write goes to slot 4999, so the newest sample, 44999, is in slot 4998 and the
    // oldest, 4999, is the next to be replaced.
    EXPECT_EQ (capture.writePosition(), 45000 - 40001);
    EXPECT_EQ (capture.filledCount(), 40001);
    EXPECT_EQ (capture.ringSample (4998), feeder.monoOf (40001 + 4998)); // the newest
    EXPECT_EQ (capture.ringSample (4999), feeder.monoOf (4999));         // the oldest still held
    EXPECT_EQ (capture.ringSample (40000), feeder.monoOf (40000));
}

TEST (EqAutoCapture, ABlockLongerThanTheRingLeavesItsLastSamplesThere)
{
    // At 100 Hz the ring holds 500 samples; one block of 1300 leaves samples 800 ... 1299, the oldest at the write
    // position.
    auto stage = EqStageFixture::prepared (100.0, 1300);
    RampFeeder feeder { *stage };
    feeder.feed (1300, 1300);

    const auto& capture = stage->autoCapture;
    EXPECT_EQ (capture.filledCount(), 500);
    // Reads from the write position onwards, oldest first, so the check does not depend on the
    // slot at which the long block happened to end.
    for (int k = 0; k < 500; ++k)
        ASSERT_EQ (capture.ringSample ((capture.writePosition() + k) % 500), feeder.monoOf (800 + k)) << k;
}

TEST (EqAutoCapture, TheTakeOverHoldsThePreRollThenExactlyTheCollection)
{
    // At 8000.3 Hz: a pre-roll of (int) (2.75 x rate) = 22000 samples and a collection of (int) (4 x rate) = 32001.
    auto stage = stageAt (8000.3);
    RampFeeder feeder { *stage };
    feeder.feed (45000, 700);

    // Stands for a result left from an earlier run. Starting has to clear it, or a reader would
    // take the old result for the new one.
    stage->resultReady = true;
    stage->startAutoDetect();
    EXPECT_FALSE (stage->resultReady);
    EXPECT_TRUE (stage->isCollectingAutoDetect());
    EXPECT_EQ (stage->autoCapture.collectionSize(), 32001);

    feeder.feed (32000, 700);
    EXPECT_FALSE (stage->collectAutoDetectAudio().has_value()) << "one sample short of full";
    EXPECT_TRUE (stage->isCollectingAutoDetect());

    feeder.feed (5000, 700); // the collection stops at its size; the rest goes to the ring alone
    const auto audio = stage->collectAutoDetectAudio();
    ASSERT_TRUE (audio.has_value());
    ASSERT_EQ (audio->size(), 22000u + 32001u);
    // The first value is sample 45000 - 22000 = 23000 and the last is 77000. At index 22000, where
    // the collection joins the pre-roll, the count has to go on at 45000 with no sample lost or
    // doubled.
    for (size_t i = 0; i < audio->size(); ++i)
        ASSERT_EQ ((*audio)[i], feeder.monoOf (45000 - 22000 + (int) i)) << i;

    EXPECT_FALSE (stage->isCollectingAutoDetect());
    EXPECT_FALSE (stage->collectAutoDetectAudio().has_value()) << "the audio is handed over once";
    EXPECT_EQ (stage->autoCapture.filledCount(), stage->autoCapture.ringSize()) << "the ring kept running";
}

TEST (EqAutoCapture, AStartRightAfterPrepareCollectsAtLeast16384SamplesAndAnalysesThem)
{
    // At 2 kHz four seconds are 8000 samples, so the collection is 16384; the ring is empty, so there is no pre-roll.
    auto stage = stageAt (2000.0, 1);
    stage->setDynamicCleanupParams (0.0f, 0.0f, 2.0f);
    stage->startAutoDetect();

    auto voice = Signals::sine (1, 16384, 250.0, 2000.0, 0.5f);
    voice.addFrom (0, 0, Signals::noise (3, 1, 16384, 0.01f), 0, 0, 16384);
    // 32 blocks of 512 fill the collection exactly. The ring holds only 10000 samples at this
    // rate, so the audio has to come from the collection's own storage.
    for (int start = 0; start < 16384; start += 512)
        stage->captureToRingBuffer (juce::AudioBuffer<float> (voice.getArrayOfWritePointers(), 1, start, 512));

    const auto audio = stage->collectAutoDetectAudio();
    ASSERT_TRUE (audio.has_value());
    EXPECT_EQ (audio->size(), 16384u);

    // Detection is a separate call on the audio handed over; collecting alone sets no result.
    stage->runAutoDetectOnAudio (*audio);
    EXPECT_TRUE (stage->resultReady);
    EXPECT_GE (stage->resultMudStrength, 0.55f) << "a detection ran, not the default result";
}

TEST (EqAutoCapture, ABlockMetByTheHeldLockIsLeftOutAndTheNextIsCaptured)
{
    auto stage = stageAt (8000.0);
    RampFeeder feeder { *stage };
    stage->startAutoDetect();
    feeder.feed (512, 512);

    {
        // A JUCE SpinLock cannot be entered twice, not even by the thread that holds it, so one
        // thread is enough to make the capture's attempt fail.
        const juce::SpinLock::ScopedLockType held (stage->autoCapture.captureLock);
        feeder.feed (512, 512); // the audio thread's single try fails: no wait, no capture
    }
    EXPECT_EQ (stage->autoCapture.filledCount(), 512);
    EXPECT_EQ (stage->autoCapture.writePosition(), 512);

    feeder.feed (512, 512);
    EXPECT_EQ (stage->autoCapture.filledCount(), 1024);
    // Samples 512 to 1023 were dropped, and sample 1024 follows 511 directly in the ring.
    EXPECT_EQ (stage->autoCapture.ringSample (512), feeder.monoOf (1024)) << "the dropped block left no trace";
}

// A reset also marks the result as ready, so that a reader picks up the strengths of zero, while
// the frequencies and Q keep their last values.
TEST (EqAutoCapture, ResetEndsACollectionWithEmptyStrengthsAndKeepsCentresAndQ)
{
    auto stage = stageAt (8000.0);
    RampFeeder feeder { *stage };
    stage->resultMudHz = 300.0f;
    stage->resultBoxHz = 900.0f;
    stage->resultQ = 1.7f;
    stage->resultMudStrength = stage->resultBoxStrength = 3.0f;

    stage->startAutoDetect();
    // 10000 of the 32000 samples wanted, so the reset comes in the middle of a collection.
    feeder.feed (10000, 512);
    stage->resetAutoDetect();

    EXPECT_TRUE (stage->resultReady);
    EXPECT_EQ (stage->resultMudStrength, 0.0f);
    EXPECT_EQ (stage->resultBoxStrength, 0.0f);
    EXPECT_EQ (stage->resultMudHz, 300.0f);
    EXPECT_EQ (stage->resultBoxHz, 900.0f);
    EXPECT_EQ (stage->resultQ, 1.7f);
    EXPECT_FALSE (stage->isCollectingAutoDetect());

    // More than a whole collection would need, so one that was still running would be full by now.
    feeder.feed (40000, 512);
    EXPECT_FALSE (stage->collectAutoDetectAudio().has_value()) << "a reset collection is never handed over";
}

// prepare drops the ring and the collection, as both sizes depend on the rate, and keeps the last
// result. The ring comes back through a separate call to makeRing and the collection with the next
// start.
TEST (EqAutoCapture, PrepareRestartsTheCaptureIdleAndKeepsTheResult)
{
    auto stage = stageAt (8000.0);
    EXPECT_EQ (stage->autoCapture.collectionSize(), 0) << "no collection until EQ AUTO listens";
    RampFeeder feeder { *stage };
    stage->startAutoDetect();
    EXPECT_EQ (stage->autoCapture.collectionSize(), 32000);
    // Fills the collection without taking it over, so prepare meets audio that is ready and has to
    // discard it.
    feeder.feed (40000, 512);
    stage->resultMudHz = 320.0f;
    stage->resultReady = true;

    stage->prepare ({ 16000.0, 512, 2 });
    EXPECT_EQ (stage->autoCapture.ringSize(), 0) << "the ring waits to be made";
    feeder.feed (1000, 512);
    EXPECT_EQ (stage->autoCapture.filledCount(), 0) << "and until then the capture hears nothing";
    EXPECT_TRUE (stage->autoCapture.makeRing());
    EXPECT_FALSE (stage->autoCapture.makeRing()) << "once for each preparation";
    // Five seconds at the new rate of 16 kHz; the collection below has four, which is 64000.
    EXPECT_EQ (stage->autoCapture.ringSize(), 80000);
    EXPECT_EQ (stage->autoCapture.filledCount(), 0);
    EXPECT_EQ (stage->autoCapture.writePosition(), 0);
    EXPECT_FALSE (stage->isCollectingAutoDetect());
    EXPECT_FALSE (stage->collectAutoDetectAudio().has_value());
    EXPECT_EQ (stage->resultMudHz, 320.0f);
    EXPECT_TRUE (stage->resultReady);

    EXPECT_EQ (stage->autoCapture.collectionSize(), 0) << "the collection for the old rate is let go";
    stage->startAutoDetect();
    EXPECT_EQ (stage->autoCapture.collectionSize(), 64000) << "and the next start makes one for the new rate";
    feeder.feed (64000, 512);
    const auto audio = stage->collectAutoDetectAudio();
    ASSERT_TRUE (audio.has_value());
    EXPECT_EQ (audio->size(), 64000u) << "no pre-roll: the ring restarted empty";
}

// Without prepare there is no sample rate to size the buffers from, so makeRing refuses and
// starting, feeding and collecting pass without effect.
TEST (EqAutoCapture, AnUnpreparedStageCapturesNothing)
{
    EqStage stage; // the clean chain's stage is never prepared
    EXPECT_FALSE (stage.autoCapture.makeRing());
    stage.startAutoDetect();
    RampFeeder feeder { stage };
    feeder.feed (20000, 512);
    EXPECT_EQ (stage.autoCapture.ringSize(), 0);
    EXPECT_EQ (stage.autoCapture.filledCount(), 0);
    EXPECT_FALSE (stage.collectAutoDetectAudio().has_value());
}
