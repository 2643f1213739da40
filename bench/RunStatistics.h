#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

/** The slowest of the repetitions, reported beside their median. */
inline double worstOfRuns (const std::vector<double>& runs)
{
    return *std::max_element (runs.begin(), runs.end());
}

/** Registers a benchmark as 200 single runs, reported by their median, mean, deviation and worst. */
inline void singleRunsWithWorst (benchmark::internal::Benchmark* runs)
{
    runs->Iterations (1)->Repetitions (200)->ComputeStatistics ("max", worstOfRuns)->ReportAggregatesOnly (true);
}

/** Reports "core_share_<N>Hz": the share of one core an iteration takes when it runs `perSecond` times a second. */
inline void reportCoreShare (benchmark::State& state, int perSecond)
{
    state.counters["core_share_" + std::to_string (perSecond) + "Hz"] =
        benchmark::Counter ((double) state.iterations() / perSecond, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
