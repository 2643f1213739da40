/*
 * Checks that the context a processor hands to its editor is a view of the processor itself: its
 * members sit at the processor's own addresses, and calls made through it change the processor's
 * state. Asking for the context is also what opens the sample rings the editor reads, so it
 * matters which blocks are played before that call and which after it. The last test covers the
 * slots that own the analysis threads, where a start replaces the worker already there and a stop
 * waits for it and empties the slot.
 */
#include "bridge/EditorContext.h"
#include "parameters/ParameterIds.h"
#include "support/PreparedProcessor.h"

#include <gtest/gtest.h>

namespace
{
// A worker that sleeps until it is asked to end.
struct SleepingWorker : juce::Thread
{
    explicit SleepingWorker (std::atomic<int>& endedCount) : juce::Thread ("SleepingWorker"), ended (endedCount) {}

    // The wait has no timeout, so the loop is left only when a stop both sets the exit flag and
    // wakes the thread, as juce::Thread::stopThread does. Setting the flag alone would leave it
    // asleep.
    void run() override
    {
        while (! threadShouldExit())
            wait (-1);
        // Reached only when the loop ends by itself, so a thread killed by force would not be
        // counted.
        ++ended;
    }

    std::atomic<int>& ended;
};
} // namespace

TEST (EditorContext, ShowsTheProcessorsOwnMembers)
{
    CorvaneAudioProcessor processor;
    const auto context = processor.editorContext();

    // Addresses are compared, not values: a context that copied a member would hold equal data at
    // first but fail here, since later changes would not reach the editor.
    EXPECT_EQ (&context.parameters, &processor.parameters);
    EXPECT_EQ (&context.meterBus, &processor.meterBus);
    // The context exposes a base type, so the member's address is converted to that base before
    // the comparison.
    EXPECT_EQ (&context.meters, static_cast<MeterReadings*> (&processor.meters));
    EXPECT_EQ (&context.fifos.input, &processor.inputFifoA);
    EXPECT_EQ (&context.fifos.output, &processor.outputFifo);
    EXPECT_EQ (&context.fifos.deesserInput, &processor.inputFifoB);
    EXPECT_EQ (&context.fifos.micPreInput, &processor.micPreInputFifo);
    EXPECT_EQ (&context.fifos.micPreOutput, &processor.micPreOutputFifo);
    EXPECT_EQ (&context.analyses.breath, static_cast<ZuvovIvez::AnalyzerStatus*> (&processor.breathAnalyzer));
    EXPECT_EQ (&context.analyses.click, static_cast<ZuvovIvez::AnalyzerStatus*> (&processor.clickAnalyzer));
    const auto& results = context.analyses.results;
    EXPECT_EQ (&results.room.amount, &processor.roomAnalyzer.suggestedAmount);
    EXPECT_EQ (&results.room.tailMs, &processor.roomAnalyzer.suggestedTailMs);
    EXPECT_EQ (&results.room.rt60Seconds, &processor.roomAnalyzer.avgRT60);
    EXPECT_EQ (&results.noise.amount, &processor.noiseAnalyzer.suggestedAmount);
    EXPECT_EQ (&results.noise.presence, &processor.noiseAnalyzer.suggestedPresence);
    EXPECT_EQ (&results.noise.smoothMs, &processor.noiseAnalyzer.suggestedSmoothMs);
    EXPECT_EQ (&results.noise.snrDb, &processor.noiseAnalyzer.snrDb);
    EXPECT_EQ (&results.click.sensitivity, &processor.clickAnalyzer.suggestedSensitivity);
    EXPECT_EQ (&context.transport.bpm, &processor.hostBpm);
    EXPECT_EQ (&context.modes.target, &processor.engine.router.targetMode);
    // No address is taken here: both sides must hold the same value, not be the same object.
    EXPECT_EQ (context.findKeyRequest, processor.engine.tuningProcessor.findKeyRequest);
    EXPECT_EQ (&context.eqAutoDetect, static_cast<EqAutoDetectStages*> (&processor.eqAutoDetect));
    EXPECT_EQ (&context.actions, static_cast<EditorActions*> (&processor));
    EXPECT_EQ (&context.presets, &processor.presetManager);
    EXPECT_EQ (&context.learnedOutputTrim, &processor.autoLevelTrim);
}

TEST (EditorContext, OpensTheSampleRingsItReadsAndAnInstanceWithoutOneFillsNone)
{
    // An instance whose editor never opens keeps its rings out of memory: playing writes none of them. Once the
    // context is asked, the rings the editor reads take every chunk; the taps nothing reads stay closed.
    PreparedProcessor p (256);
    p.chainSectionsOff();
    // With the mic pre on, its taps run in both blocks, so an empty micPreTapRing at the end shows
    // a closed ring and not a skipped tap.
    p.set (ParameterIds::micPreOn, 1.0f);
    p.prepare();
    juce::AudioBuffer<float> block (2, 1000);
    block.clear();
    block.setSample (0, 10, 0.5f);
    p.process (block);

    const auto readRings = { &p->inputFifoA, &p->outputFifo, &p->inputFifoB, &p->micPreInputFifo, &p->micPreOutputFifo };
    for (auto* ring : readRings)
        EXPECT_EQ (ring->getNumReady(), 0) << "nothing written before an editor reads it";

    const auto context = p->editorContext();
    p.process (block);
    for (auto* ring : readRings)
    {
        EXPECT_TRUE (ring->isOpen());
        // 1000 and not 2000: the block played before the opening was not kept, and the second one
        // fits whole.
        EXPECT_EQ (ring->getNumReady(), 1000);
    }
    EXPECT_FALSE (p->cleanInputFifo.isOpen());
    EXPECT_FALSE (p->cleanOutputFifo.isOpen());
    EXPECT_FALSE (p->micPreTapRing.isOpen());
    EXPECT_EQ (p->micPreTapRing.getNumReady(), 0) << "its tap ran, and wrote nothing";
}

TEST (EditorContext, TheEditorsCallsReachTheProcessor)
{
    PreparedProcessor p (256);
    auto context = p->editorContext();
    EditorActions& actions = context.actions;

    actions.restoreAutoLevelTrim (2.5f);
    // A restored trim has to land in two places, the atomic and the saved parameter state.
    EXPECT_FLOAT_EQ (p->autoLevelTrim.load(), 2.5f);
    EXPECT_DOUBLE_EQ ((double) p->parameters.state.getProperty ("outputAutoTrim"), 2.5);

    actions.setOversampling (0);
    EXPECT_EQ ((int) p->parameters.getRawParameterValue (ParameterIds::oversampling)->load(), 0);
    // The parameter holds the choice index at once; the router's factor is checked after the timer
    // callback, run by hand here. Index 0 gives factor 1, no oversampling.
    p->timerCallback();
    EXPECT_EQ (p->engine.router.oversamplingFactor, 1);

    p.set (ParameterIds::limiterLookaheadMs, 4.0f);
    // A latency is not negative, so the match below can only come from a value the sync call has
    // written.
    p->pendingHostLatency.store (-1);
    actions.syncLatencyRelevantDspState();
    EXPECT_FLOAT_EQ (p->engine.limiter.lookaheadMs, 4.0f);
    EXPECT_EQ (p->pendingHostLatency.load(), p->computeHostLatencySamples());

    // A finished result and a running collection are both set up, so the cancel has to clear the
    // two together.
    p->eqAutoDetectResultReady = true;
    p->engine.router.postCore.eqStage.startAutoDetect();
    actions.cancelEqAutoDetect();
    EXPECT_FALSE (p->eqAutoDetectResultReady);
    EXPECT_FALSE (p->engine.router.postCore.eqStage.isCollectingAutoDetect());

    // A meter reset asked for through the readings is carried out by the next block.
    context.meters.inputPeakHold.store (0.5f);
    context.meters.requestReset();
    // Silence cannot raise a new peak in the block that carries out the reset, so the hold must
    // read exactly 0.
    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    p.process (silence);
    EXPECT_EQ (context.meters.inputPeakHold.load(), 0.0f);
}

TEST (AnalysisWorkerSlots, WorkersStartIntoTheirSlotAndStopCooperatively)
{
    std::atomic<int> ended { 0 }; // outlives the processor, which stops the workers still in their slots
    CorvaneAudioProcessor processor;

    processor.startAnalysisWorker (AnalysisWorkerSlot::room, std::make_unique<SleepingWorker> (ended));
    ASSERT_NE (processor.roomWorker, nullptr);
    EXPECT_TRUE (processor.roomWorker->isThreadRunning());

    // A new worker in the same slot ends the earlier one first.
    processor.startAnalysisWorker (AnalysisWorkerSlot::room, std::make_unique<SleepingWorker> (ended));
    // The count is already 1 when the start returns, so the earlier thread has finished and not
    // just been asked to.
    EXPECT_EQ (ended.load(), 1);
    EXPECT_TRUE (processor.roomWorker->isThreadRunning());

    // This slot keeps its worker in breathWorker. Nothing stops it in the test, so it is still
    // there when the processor is destroyed.
    processor.startAnalysisWorker (AnalysisWorkerSlot::liveBreath, std::make_unique<SleepingWorker> (ended));
    EXPECT_NE (processor.breathWorker, nullptr);

    processor.stopAnalysisWorker (AnalysisWorkerSlot::room);
    EXPECT_EQ (processor.roomWorker, nullptr);
    EXPECT_EQ (ended.load(), 2);

    processor.stopAnalysisWorker (AnalysisWorkerSlot::noise); // an empty slot
    EXPECT_EQ (processor.noiseWorker, nullptr);
    EXPECT_EQ (ended.load(), 2);
}
