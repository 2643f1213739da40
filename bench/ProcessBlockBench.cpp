#include <benchmark/benchmark.h>

#include "BlockBench.h"
#include "parameters/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "support/EverySectionOn.h"
#include "support/Signals.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

/** A processor prepared in a mode with the default settings, or with every section on (in POST). */
std::unique_ptr<CorvaneAudioProcessor> preparedProcessor (int blockSize, float mode, bool everySectionOn = false)
{
    auto processor = std::make_unique<CorvaneAudioProcessor>();
    auto* modeParameter = processor->parameters.getParameter (ParameterIds::mode);
    modeParameter->setValueNotifyingHost (modeParameter->convertTo0to1 (mode));
    if (everySectionOn)
        EverySectionOn::apply (processor->parameters);
    processor->setPlayConfigDetails (2, 2, rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    return processor;
}

void set (CorvaneAudioProcessor& processor, const char* identifier, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (identifier);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// The block callback at 48 kHz stereo, for a host block size and a set-up: the default settings (input stage,
// chain, output stage with the limiter, meters, bypass path and taps all running) in LIVE or in POST with its
// default 2x oversampling, or every section on.
void blockCallback (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const int blockSize = (int) state.range (0);
    auto processor = preparedProcessor (blockSize, (float) state.range (1), state.range (2) != 0);

    juce::AudioBuffer<float> noise (2, blockSize), buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true); // fresh host input each block (a copy of 2 x blockSize floats)
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    processor->releaseResources();
}

/** The CPU time the calling thread has used, in seconds: unlike the wall clock it does not count time the thread
    spent preempted by others. */
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

// The same with tuning on (amount 100 %, humanize 0 %) over a looped sung vowel 30 cents sharp of A4, so the Live Safe
// shifter (LIVE) or the stretcher (POST) corrects every block. Besides the mean it reports the slowest single call in
// thread CPU time, worst_call_us, and the 99.9th percentile, p999_call_us (on a shared machine the very slowest call
// may still carry time the machine took): POST runs one of the stretcher's 60 ms blocks every 15 ms, so its calls are
// uneven.
void blockCallbackWithTuning (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const int blockSize = (int) state.range (0);
    auto processor = preparedProcessor (blockSize, (float) state.range (1));
    set (*processor, ParameterIds::tuningOn, 1.0f);
    set (*processor, ParameterIds::tuningAmount, 1.0f);
    set (*processor, ParameterIds::tuningHumanize, 0.0f);

    const auto voice = Signals::harmonicComplex (2, 2 * (int) rate, 447.7, rate, 0.4f);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    auto nextBlock = [&]
    { copyNextStretch (voice, buffer, position); };
    for (int warmUp = 0; warmUp < (int) rate / blockSize; ++warmUp) // one second: the correction has settled
    {
        nextBlock();
        processor->processBlock (buffer, midi);
    }

    std::vector<double> callSeconds;
    callSeconds.reserve ((size_t) state.max_iterations);
    for (auto _ : state)
    {
        nextBlock();
        const double start = threadSeconds();
        processor->processBlock (buffer, midi);
        callSeconds.push_back (threadSeconds() - start);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    countSampleFrames (state, blockSize);
    std::sort (callSeconds.begin(), callSeconds.end());
    if (! callSeconds.empty())
    {
        state.counters["worst_call_us"] = callSeconds.back() * 1.0e6;
        state.counters["p999_call_us"] = callSeconds[(size_t) (0.999 * (double) (callSeconds.size() - 1))] * 1.0e6;
    }
    processor->releaseResources();
}
} // namespace

BENCHMARK (blockCallback)
    ->ArgNames ({ "block", "post", "all" })
    ->ArgsProduct ({ { 64, 512 }, { 0, 1 }, { 0 } })
    ->Args ({ 64, 1, 1 })
    ->Args ({ 512, 1, 1 })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (blockCallbackWithTuning)->ArgNames ({ "block", "post" })->ArgsProduct ({ { 64, 512 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);
