#pragma once

#include <benchmark/benchmark.h>

/** Reports a benchmark's throughput in sample frames: items per second, and ns_per_sample, the time per frame (all
    its channels together). */
inline void countSampleFrames (benchmark::State& state, int framesPerIteration)
{
    const auto frames = (double) state.iterations() * framesPerIteration;
    state.SetItemsProcessed ((int64_t) frames);
    state.counters["ns_per_sample"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                          benchmark::Counter::kIs1000);
}
