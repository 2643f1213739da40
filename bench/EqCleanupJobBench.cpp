#include "editor/EqCleanupJob.h"

#include "BlockBench.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <benchmark/benchmark.h>

namespace
{
/** One EQ cleanup step of the editor with a detection, at the worst stage rate: the POST chain oversampled 2x behind a
    96 kHz host, so the stage runs at 192 kHz and the take-over holds 2.75 s of pre-roll and 4 s of collection (about
    1.3 million samples, 630 frames). The editor's tick is 33 ms. Between steps the processor plays the voice until
    the next collection is complete, off the clock. */
void eqCleanupStepWithDetection (benchmark::State& state)
{
    constexpr int blockSize = 1024;
    PreparedProcessor processor (blockSize, 96000.0);
    processor.set (ParameterIds::mode, 1.0f);
    processor.set (ParameterIds::oversampling, 1.0f);
    processor.prepare();
    auto context = processor->editorContext();
    EqCleanupJob job (context.eqAutoDetect, context.actions);

    const auto voice = Signals::speechLikeBursts (2, blockSize * 512, 96000.0, 3);
    juce::AudioBuffer<float> block (2, blockSize);
    int position = 0;
    const auto play = [&] (int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            copyNextStretch (voice, block, position);
            processor.process (block);
        }
    };

    const int blocksPerCollection = 4 * 96000 / blockSize + 2;
    play (3 * 96000 / blockSize); // the pre-roll
    double nowMs = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        job.start (nowMs);
        play (blocksPerCollection);
        state.ResumeTiming();

        const auto step = job.step (nowMs += 33.0);
        if (step.outcome != EqCleanupJob::Outcome::result)
            state.SkipWithError ("the step found no result");
        benchmark::DoNotOptimize (step);
    }
}
BENCHMARK (eqCleanupStepWithDetection)->Unit (benchmark::kMillisecond)->Iterations (8);
} // namespace
