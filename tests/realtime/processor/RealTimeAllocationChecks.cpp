/*
 * Feeds noise or a looped tone through the audio stages and the whole processor, and expects a
 * heap allocation count of zero for the calling thread. Objects are built and prepared before a
 * ScopedAllocationCount opens, so only the processing that follows is measured. The two processor
 * tests open a new counter per segment and add up the readings, which keeps parameter changes and
 * timer ticks between segments out of the total. The last test allocates on purpose, to prove that
 * the counter would notice.
 */
#include <gtest/gtest.h>

#include "bridge/MonoSumToFifo.h"
#include "dsp/engine/GlobalMeters.h"
#include "dsp/engine/LimiterProcessor.h"
#include "parameters/ParameterIds.h"
#include "processor/InputUtility.h"
#include "processor/OutputAutoLevelLearner.h"
#include "realtime/support/AllocationCounter.h"
#include "support/FakePlayHead.h"
#include "support/HostSettings.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <cmath>
#include <memory>

namespace
{
using HostSettings::blockSize;
using HostSettings::rate;
} // namespace

TEST (RealTimeAllocation, OutputAndInputStagesAllocateNothingAfterPreparation)
{
    InputUtility input;
    LimiterProcessor limiter;
    auto meters = std::make_unique<GlobalMeters>();
    auto fifo = std::make_unique<SpscSampleFifo<32768>>();
    OutputAutoLevelLearner learner;

    input.prepare (rate);
    limiter.prepare (rate, 2, blockSize);
    limiter.live = false;
    meters->prepare (rate);
    meters->prepareLufs (rate);
    learner.prepare (rate);

    InputSettings settings;
    settings.highPassOn = settings.lowPassOn = settings.mono = settings.invertPolarity = true;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (7);
    learner.requestStart (1.0f);
    meters->requestReset();

    ScopedAllocationCount allocations;
    for (int block = 0; block < 2000; ++block)
    {
        Signals::fillNoise (buffer, random);
        settings.highPassHz = block % 2 == 0 ? 80.0f : 160.0f; // keep the cut-offs gliding
        // Periods of 2 and 3 bring every pairing of cut-off and gain within four blocks: 80 Hz
        // with 2.0, 160 with 0.5, 80 with 0.5, 160 with 2.0.
        settings.gain = block % 3 == 0 ? 2.0f : 0.5f;
        limiter.ceilingDb.setTargetValue (block % 2 == 0 ? -1.0f : -6.0f);

        // The learner measures the buffer before input.process and again after the limiter, so
        // these calls must stay at the two ends of the chain.
        const bool learning = learner.beginChunk();
        if (learning)
            learner.measureInput (buffer, 2, blockSize);
        input.process (buffer, 2, blockSize, settings);
        pushMonoSummedToFifo (*fifo, buffer);
        limiter.process (buffer, blockSize);
        meters->process (buffer, buffer, buffer);
        float trim = 1.0f;
        if (learning)
            learner.endChunk (buffer, 2, blockSize, trim);
        // Nothing here reads the fifo, and its 32768 slots hold only about 64 blocks of 512
        // samples.
        fifo->tryClear();
    }

    EXPECT_EQ (allocations.count(), 0u);
}

TEST (RealTimeAllocation, BlockCallbackAllocatesNothingAfterPreparation)
{
    // The three sizes lie below, at and above the prepared one; 1000 samples become 512 and 488.
    for (int hostBlock : { 64, 512, 1000 }) // 1000 is cut into chunks of the prepared 512
    {
        PreparedProcessor p (blockSize); // POST with 2x oversampling, output section and limiter on
        for (const auto* on : { ParameterIds::inputHpfEnable, ParameterIds::inputLpfEnable, ParameterIds::inputMono, ParameterIds::inputPolarity, ParameterIds::outputAutoLevel, ParameterIds::cleanOn, ParameterIds::effectOn, ParameterIds::effectDelayOn })
            p.set (on, 1.0f);
        p.set (ParameterIds::limiterLookaheadMs, 5.0f);
        FakePlayHead playHead; // playing, so the idle analyzers capture
        p->setPlayHead (&playHead);
        p->timerCallback(); // hands the analyzers their capture: the Clean section is on
        p.set (ParameterIds::outputLoudness, 3.0f);
        p.set (ParameterIds::inputGainDb, 3.0f);
        p.set (ParameterIds::inputHpfHz, 120.0f);
        p.set (ParameterIds::inputLpfHz, 9000.0f);

        juce::AudioBuffer<float> buffer (2, hostBlock);
        juce::Random random (3);
        std::size_t counted = 0;
        // Each segment changes the bypass or the mode, so both crossfades run too.
        for (const auto [bypass, mode] : { std::pair { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, 0.0f }, { 0.0f, 1.0f } })
        {
            // Set before the counter opens, so what is measured is how process() reacts to the
            // change. The last segment flips both values at once.
            p.set (ParameterIds::globalBypass, bypass);
            p.set (ParameterIds::mode, mode);
            ScopedAllocationCount allocations;
            for (int block = 0; block < 1000; ++block)
            {
                Signals::fillNoise (buffer, random);
                // These two calls are made while counting, so they must not allocate either.
                if (block == 500)
                    p->meters.requestReset();
                if (block == 700)
                    p->meterBus.collectClickCount();
                p.process (buffer);
                playHead.timeInSamples += hostBlock;
            }
            // Read before timerCallback: the counter is still alive during the tick, but what the
            // tick allocates comes after this reading, and the next segment's counter starts from
            // the new tally.
            counted += allocations.count();
            p->timerCallback(); // after the first segment: the Delay's lines, which its chunks asked for
        }
        // Without these two checks a count of zero could also mean that the Delay or the capture
        // never ran.
        EXPECT_TRUE (p->engine.router.postCore.suite.delay.hasLines());
        EXPECT_GT (p->breathAnalyzer.captureLen, 0);
        // playHead is declared after p and is destroyed first, so the processor has to drop the
        // pointer here.
        p->setPlayHead (nullptr);
        EXPECT_EQ (counted, 0u) << "host block " << hostBlock;
    }
}

TEST (RealTimeAllocation, TuningRoadAllocatesNothingInAnyModeOrSwitch)
{
    // A sung vowel 30 cents sharp, looped, through LIVE, POST and analysis only, with Find Key asked for every 50
    // blocks and the mode switched (crossfaded) between segments.
    for (int hostBlock : { 64, 512 })
    {
        PreparedProcessor p (blockSize);
        p.set (ParameterIds::tuningAmount, 1.0f);
        p.set (ParameterIds::tuningHumanize, 0.0f);
        // 440 Hz times 2^(30/1200), about 1.0175, gives 447.7 Hz: the 30 cents. The loop is two
        // seconds long.
        const auto voice = Signals::harmonicComplex (2, 2 * (int) rate, 447.7, rate, 0.4f);
        juce::AudioBuffer<float> buffer (2, hostBlock);
        // Fetched before counting starts, so that the loop only stores a flag.
        const auto findKey = p->editorContext().findKeyRequest;
        auto& tuner = p->engine.tuningProcessor;

        struct Segment
        {
            float mode, on, amount;
        };
        // The mode flips at four of the six steps; the other two change the switch or the amount
        // within one mode.
        const Segment segments[] = { { 0, 1, 1 }, { 1, 1, 1 }, { 1, 1, 0 }, { 0, 0, 1 }, { 0, 1, 0 }, { 1, 0, 1 }, { 0, 1, 1 } };
        std::size_t counted = 0;
        float largestWet = 0.0f;
        bool stretched = false;
        int position = 0;
        for (const auto& segment : segments)
        {
            p.set (ParameterIds::mode, segment.mode);
            p.set (ParameterIds::tuningOn, segment.on);
            p.set (ParameterIds::tuningAmount, segment.amount);
            ScopedAllocationCount allocations;
            // The division truncates first: 1500 blocks of 64, or 46 * 4 = 184 blocks of 512, each
            // about two seconds at 48 kHz.
            for (int block = 0; block < 24000 / hostBlock * 4; ++block)
            {
                // A remainder shorter than a block is skipped: at 48 kHz, 187 blocks of 512 fit
                // into the 96000 samples and the last 256 are not played.
                if (position + hostBlock > voice.getNumSamples())
                    position = 0;
                for (int ch = 0; ch < 2; ++ch)
                    buffer.copyFrom (ch, 0, voice, ch, position, hostBlock);
                position += hostBlock;
                if (block % 50 == 49)
                    findKey->store (true);
                p.process (buffer);
                // Gathered after every block, because later segments switch the tuning off and the
                // final values alone would not show that it ran.
                largestWet = std::max (largestWet, tuner.liveSafeWet);
                stretched = stretched || p->engine.stretcherRunning;
            }
            counted += allocations.count();
        }
        EXPECT_GT (largestWet, 0.9f) << "the Live Safe shifter ran";
        EXPECT_TRUE (stretched);
        EXPECT_EQ (counted, 0u) << "host block " << hostBlock;
    }
}

TEST (RealTimeAllocation, CounterSeesHeapAllocations)
{
    std::size_t counted = 0;
    {
        ScopedAllocationCount allocations;
        auto viaNew = std::make_unique<std::vector<float>> (64); // operator new twice
        juce::AudioBuffer<float> viaMalloc (2, 64);              // JUCE's HeapBlock: malloc
        // The language lets a compiler leave out a new whose memory goes unused; this gives both
        // buffers a use.
        viaMalloc.setSample (1, 63, (*viaNew)[63]);
        counted = allocations.count();
    }
    // One for the vector object, one for its 64 floats, one for the audio buffer. Checked outside
    // the scope, so the test framework's own allocations stay out.
    EXPECT_EQ (counted, 3u);
}
