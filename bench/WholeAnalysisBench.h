#pragma once

#include "SampleFrameCounters.h"

#include <benchmark/benchmark.h>

/** The timed loop of a track analysis benchmark over the capture an analyzer holds: every iteration begins the
    analysis again (the compacted capture of the run before is the same audio) and runs it whole, and keeps the
    result it reads from being optimised away. Reports the throughput in sample frames, or an error when the analysis
    did not finish. */
template <typename Analyzer, typename ReadResult>
void timeWholeAnalysis (benchmark::State& state, Analyzer& analyzer, int framesAnalysed, ReadResult&& readResult)
{
    for (auto _ : state)
    {
        analyzer.beginAnalysis();
        analyzer.runAnalysis (0.5f);
        benchmark::DoNotOptimize (readResult());
    }

    if (! analyzer.isReady())
        state.SkipWithError ("the analysis did not finish");

    countSampleFrames (state, framesAnalysed);
}
