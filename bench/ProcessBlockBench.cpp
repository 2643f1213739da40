#include <benchmark/benchmark.h>

#include "BlockBench.h"
#include "parameters/ParameterIds.h"
#include "support/EverySectionOn.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr double hostRate = 48000.0;

/** Prepares the processor again in a mode with the default settings, or with every section on (in POST). */
void prepareIn (PreparedProcessor& processor, float mode, bool everySectionOn = false)
{
    processor.set (ParameterIds::mode, mode);
    if (everySectionOn)
        EverySectionOn::apply (processor->parameters);
    processor.prepare();
}

// The block callback at 48 kHz stereo, for a host block size and a set-up: the default settings (input stage,
// chain, output stage with the limiter, meters, bypass path and taps all running) in LIVE or in POST with its
// default 2x oversampling, or every section on.
void blockCallback (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const int blockSize = (int) state.range (0);
    PreparedProcessor processor (blockSize, hostRate);
    prepareIn (processor, (float) state.range (1), state.range (2) != 0);

    const auto noise = Signals::noise (1, 2, blockSize, 0.5f);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true); // fresh host input each block (a copy of 2 x blockSize floats)
        processor.process (buffer);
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
    PreparedProcessor processor (blockSize, hostRate);
    prepareIn (processor, (float) state.range (1));
    processor.set (ParameterIds::tuningOn, 1.0f);
    processor.set (ParameterIds::tuningAmount, 1.0f);
    processor.set (ParameterIds::tuningHumanize, 0.0f);

    const auto voice = Signals::harmonicComplex (2, 2 * (int) hostRate, 447.7, hostRate, 0.4f);
    juce::AudioBuffer<float> buffer (2, blockSize);
    int position = 0;
    auto nextBlock = [&]
    { copyNextStretch (voice, buffer, position); };
    for (int warmUp = 0; warmUp < (int) hostRate / blockSize; ++warmUp) // one second: the correction has settled
    {
        nextBlock();
        processor.process (buffer);
    }

    std::vector<double> callSeconds;
    callSeconds.reserve ((size_t) state.max_iterations);
    for (auto _ : state)
    {
        nextBlock();
        const double start = threadSeconds();
        processor.process (buffer);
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
