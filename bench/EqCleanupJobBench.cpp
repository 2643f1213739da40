#include "editor/EqAutoPasses.h"
#include "editor/EqCleanupJob.h"

#include "BlockBench.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"
#include "ui/auto/AutoListenScript.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
/** The POST chain oversampled 2x behind a 96 kHz host, so the EQ stage runs at 192 kHz, the worst rate: a take-over
    holds 2.75 s of pre-roll and 4 s of collection (about 1.3 million samples, 630 frames). */
struct CollectingAt192k
{
    static constexpr int blockSize = 1024;
    PreparedProcessor processor { blockSize, 96000.0 };
    EditorContext context = processor->editorContext();
    juce::AudioBuffer<float> voice = Signals::speechLikeBursts (2, blockSize * 512, 96000.0, 3);
    juce::AudioBuffer<float> block { 2, blockSize };
    int position = 0;

    CollectingAt192k()
    {
        processor.set (ParameterIds::mode, 1.0f);
        processor.set (ParameterIds::oversampling, 1.0f);
        processor.prepare();
        processor->timerCallback();   // makes EQ AUTO's rings, as the host's timer would within 50 ms
        play (3 * 96000 / blockSize); // the pre-roll
    }

    void play (int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            copyNextStretch (voice, block, position);
            processor.process (block);
        }
    }

    void playOneCollection() { play (4 * 96000 / blockSize + 2); }

    void waitForTheWorker()
    {
        while (context.actions.isEqCleanupDetectionRunning())
            juce::Thread::sleep (1);
    }
};

/** The editor's cleanup step that takes a complete collection over and hands it to the detection's worker: what
    the editor's 33 ms tick now spends on it. Between steps, off the clock, the processor plays the voice until the
    next collection is complete and the worker finishes. */
void eqCleanupHandOverStep (benchmark::State& state)
{
    CollectingAt192k rig;
    EqCleanupJob job (rig.context.eqAutoDetect, rig.context.actions);
    double nowMs = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        rig.waitForTheWorker();
        job.abandon();
        job.start (nowMs);
        rig.playOneCollection();
        state.ResumeTiming();

        const auto step = job.step (nowMs += 33.0);
        if (step.outcome != EqCleanupJob::Outcome::detecting)
        {
            state.SkipWithError ("the step took no collection over");
            break;
        }
        benchmark::DoNotOptimize (step);
    }
    rig.waitForTheWorker();
}
BENCHMARK (eqCleanupHandOverStep)->Unit (benchmark::kMillisecond)->Iterations (8);

/** The detection itself on a 192 kHz collection, as the worker runs it, away from the editor's tick. */
void eqCleanupDetectionOnTheWorker (benchmark::State& state)
{
    CollectingAt192k rig;
    auto& stages = rig.context.eqAutoDetect;
    const auto chain = EqAutoDetectStages::Chain::post;
    for (auto _ : state)
    {
        state.PauseTiming();
        stages.start (chain);
        rig.playOneCollection();
        auto audio = stages.takeCollected (chain);
        if (! audio.has_value())
        {
            state.SkipWithError ("no complete collection");
            break;
        }
        state.ResumeTiming();

        stages.detect (chain, *audio);
        benchmark::DoNotOptimize (stages.result (chain));
    }
}
BENCHMARK (eqCleanupDetectionOnTheWorker)->Unit (benchmark::kMillisecond)->Iterations (8);

/** One editor tick's EQ AUTO work at its heaviest: the tone and the Colour pass both listening to voice on a POST
    spectrum (2048 bins, at a 192 kHz scope rate), and a cleanup pass (beside them, as its own instance) taking its
    192 kHz collection over. */
void eqAutoTickWithTwoListenPassesAndACleanupHandOver (benchmark::State& state)
{
    CollectingAt192k rig;
    MasterAutoRecord master;
    std::uint64_t spectrumUpdates = 0;
    const EqAutoPasses::Editor quiet { [] (bool) {}, [] {}, [] (const juce::String&, int) {}, [] (bool&, const juce::String&) {}, [] {},
                                       [&]
                                       { return spectrumUpdates; } };
    const auto makePasses = [&]
    { return std::make_unique<EqAutoPasses> (rig.context.parameters, rig.context.eqAutoDetect, rig.context.actions, master, quiet); };
    std::vector<float> spectrum (2048, 0.001f);

    int tick = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        rig.waitForTheWorker();
        // The tone pass's start would cancel a collection: it starts first.
        auto listening = makePasses();
        listening->startTone (AutoListenScript::timeOfTick (tick) * 1000.0);
        listening->startColour (AutoListenScript::timeOfTick (tick) * 1000.0);
        auto cleaning = makePasses();
        cleaning->startCleanup (0.0);
        rig.playOneCollection();
        ++tick;
        state.ResumeTiming();

        listening->stepListenPasses (AutoListenScript::speech (tick), { spectrum.data(), 2048, 192000.0, ++spectrumUpdates });
        cleaning->stepCleanup (33.0);
        if (! rig.context.actions.isEqCleanupDetectionRunning() && ! cleaning->isCleanupRunning())
        {
            state.SkipWithError ("the cleanup took no collection over");
            break;
        }
        benchmark::DoNotOptimize (listening->tonePass().sums.frames);
    }
    rig.waitForTheWorker();
}
BENCHMARK (eqAutoTickWithTwoListenPassesAndACleanupHandOver)->Unit (benchmark::kMillisecond)->Iterations (8);
} // namespace
