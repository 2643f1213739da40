// The scope's transform of its newest samples, as each 60 Hz frame runs it on the trace's source: windowing and
// magnitudes of 2048 (LIVE, argument 1) or 4096 points (POST, argument 0). "core_share_60Hz" is the share of one core
// that takes.

#include "RunStatistics.h"
#include "ui/displays/scope/ScopeFft.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
void BM_ScopeTransform (benchmark::State& state)
{
    ScopeFft fft;
    fft.setLive (state.range (0) != 0);
    ScopeSampleRing::Samples ring {};
    for (int n = 0; n < ScopeSampleRing::size; ++n)
        ring[(size_t) n] = 0.5f * std::sin (0.05f * (float) n);
    std::vector<float> work (2 * ScopeFft::maxSize);
    for (auto _ : state)
    {
        fft.transformNewest (ring, 100, work.data());
        benchmark::DoNotOptimize (work[10]);
    }
    reportCoreShare (state, 60);
}
} // namespace

BENCHMARK (BM_ScopeTransform)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
