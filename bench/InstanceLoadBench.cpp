#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <memory>

// What a host waits for when it loads one more instance: the processor built and prepared at 48 kHz stereo for blocks
// of 512 samples, as a plug-in wrapper does before its first block (the LV2 wrapper does both inside instantiate).
// Wall time, since preparation starts threads; the instance is destroyed outside the timing.

namespace
{
void instantiateAndPrepare (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    for (auto _ : state)
    {
        auto processor = std::make_unique<CorvaneAudioProcessor>();
        processor->setPlayConfigDetails (2, 2, rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
        benchmark::DoNotOptimize (processor.get());

        state.PauseTiming();
        processor->releaseResources();
        processor.reset();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (instantiateAndPrepare)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
