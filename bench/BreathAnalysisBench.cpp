#include "dsp/clean/analyzers/BreathAnalyzer.h"

#include "support/BreathTake.h"

#include "SampleFrameCounters.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
/** The whole breath analysis of a 60 s take at 48 kHz captured in 512-sample chunks, as the block callback leaves
    it; the copy of the capture into the analyzer is not timed. Without the classification pass (range 0), or with it
    spread over that many hardware threads: the difference is the pass's time. */
void breathAnalysis (benchmark::State& state)
{
    const auto classifierThreads = (unsigned) state.range (0);
    constexpr double rate = 48000.0;
    constexpr int chunkSize = 512;
    static const auto take = BreathTakes::makeTake (rate, 60.0, 9);
    const auto length = (int64_t) take.samples.size();
    std::vector<ZuvovIvez::ChunkPos> chunks;

    for (int64_t offset = 0; offset < length; offset += chunkSize)
        chunks.push_back ({ offset, offset, (int32_t) std::min<int64_t> (chunkSize, length - offset) });

    ZuvovIvez::BreathAnalyzer analyzer;
    analyzer.prepareForCapture (rate, 1);
    analyzer.mlEnabled = classifierThreads > 0;
    int regions = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        analyzer.resetToIdle();
        analyzer.beginAnalysis();
        analyzer.capture = take.samples;
        analyzer.captureLen = length;
        analyzer.chunks = chunks;
        state.ResumeTiming();

        analyzer.runAnalysis (0.5f, {}, std::max (1u, classifierThreads));
        regions = analyzer.regionCount.load();
    }

    state.counters["regions"] = regions;
    countSampleFrames (state, (int) length);
}
BENCHMARK (breathAnalysis)->ArgName ("classifierThreads")->Arg (0)->Arg (1)->Arg (8)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
