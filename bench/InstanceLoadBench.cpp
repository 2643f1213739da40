#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

#if defined(__linux__)
 #include <sys/resource.h>
 #include <unistd.h>

 #include <fstream>
#endif

// What a host waits for when it loads one more instance: the processor built and prepared at 48 kHz stereo for blocks
// of 512 samples, as a plug-in wrapper does before its first block (the LV2 wrapper does both inside instantiate).
// Wall time, since preparation starts threads.

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

long minorFaultsOfProcess()
{
#if defined(__linux__)
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_minflt;
#else
    return 0;
#endif
}

long residentKilobytes()
{
#if defined(__linux__)
    long total = 0, resident = 0;
    std::ifstream ("/proc/self/statm") >> total >> resident;
    return resident * (sysconf (_SC_PAGESIZE) / 1024);
#else
    return 0;
#endif
}

// Kept out of line, so that a profiler can count it alone (callgrind --toggle-collect='*loadOneInstance*').
[[gnu::noinline]] std::unique_ptr<CorvaneAudioProcessor> loadOneInstance()
{
    auto processor = std::make_unique<CorvaneAudioProcessor>();
    processor->setPlayConfigDetails (2, 2, rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    return processor;
}

// The instance is destroyed outside the timing.
void instantiateAndPrepare (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    for (auto _ : state)
    {
        auto processor = loadOneInstance();
        benchmark::DoNotOptimize (processor.get());

        state.PauseTiming();
        processor->releaseResources();
        processor.reset();
        state.ResumeTiming();
    }
}

// A further instance beside one already running, as a host's next track loads it: what a process does once is done.
// Every instance loaded stays until the run ends, as a host's tracks keep theirs, so each one's memory comes fresh from
// the system as it would there (run it alone: memory another benchmark freed would be reused). The pages counter is
// the process's first touches of fresh pages (minor faults) per load, residentMB what each load adds to the resident
// memory; 15 loads hold about 100 MB at the end.
void furtherInstance (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::vector<std::unique_ptr<CorvaneAudioProcessor>> loaded;
    loaded.reserve ((size_t) state.max_iterations + 1);
    loaded.push_back (loadOneInstance());

    long pages = 0, kilobytes = 0;
    for (auto _ : state)
    {
        const long faultsBefore = minorFaultsOfProcess();
        const long residentBefore = residentKilobytes();
        loaded.push_back (loadOneInstance());
        pages += minorFaultsOfProcess() - faultsBefore;
        kilobytes += residentKilobytes() - residentBefore;
    }
    state.counters["pages"] = benchmark::Counter ((double) pages, benchmark::Counter::kAvgIterations);
    state.counters["residentMB"] = benchmark::Counter ((double) kilobytes / 1024.0, benchmark::Counter::kAvgIterations);
}
} // namespace

BENCHMARK (instantiateAndPrepare)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
BENCHMARK (furtherInstance)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (15);
