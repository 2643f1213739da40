#include "dsp/engine/EqStage.h"

#include "support/Signals.h"

#include <benchmark/benchmark.h>

namespace
{
/** The audio thread's EQ AUTO capture of one stereo block at 48 kHz: into the ring alone (arg 1 = 0) or into the ring
    and a running collection (arg 1 = 1, restarted off the clock whenever it is full). */
void eqAutoCapture (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const bool collecting = state.range (1) != 0;
    EqStage stage;
    stage.prepare ({ 48000.0, (juce::uint32) blockSize, 2 });
    stage.autoCapture.makeRing();
    const auto block = Signals::noise (7, 2, blockSize, 0.2f);
    if (collecting)
        stage.startAutoDetect(); // makes the collection, off the clock
    const int blocksPerCollection = stage.autoCapture.collectionSize() / blockSize;

    int blocksCollected = 1;
    const juce::ScopedNoDenormals noDenormals; // as in the block callback
    for (auto _ : state)
    {
        if (collecting && blocksCollected++ >= blocksPerCollection)
        {
            state.PauseTiming();
            stage.startAutoDetect();
            blocksCollected = 1;
            state.ResumeTiming();
        }
        stage.captureToRingBuffer (block);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (eqAutoCapture)->Args ({ 64, 0 })->Args ({ 512, 0 })->Args ({ 64, 1 })->Args ({ 512, 1 });

/** One detection over a whole take-over, 2.75 s of pre-roll and 4 s of collection, on the message thread: at 48 kHz
    and at the 96 kHz of the POST chain oversampled. It runs inside one editor tick. Speech with pauses (arg 1 = 0)
    and noise, where every frame counts (arg 1 = 1, the most work). */
void eqAutoDetection (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    EqStage stage;
    stage.prepare ({ rate, 512, 2 });
    const int numSamples = (int) (6.75 * rate);
    const auto voice = state.range (1) != 0 ? Signals::noise (11, 1, numSamples, 0.2f) : Signals::speechLikeBursts (1, numSamples, rate, 11);
    const std::vector<float> audio (voice.getReadPointer (0), voice.getReadPointer (0) + voice.getNumSamples());

    for (auto _ : state)
    {
        stage.runAutoDetectOnAudio (audio);
        benchmark::DoNotOptimize (stage.resultQ);
    }
}
BENCHMARK (eqAutoDetection)->Args ({ 48000, 0 })->Args ({ 96000, 0 })->Args ({ 48000, 1 })->Args ({ 96000, 1 })->Unit (benchmark::kMillisecond);
} // namespace
