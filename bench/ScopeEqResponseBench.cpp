// The EQ curve of the 568 x 250 scope: computeEqResponseDb at one point per column of its 528-pixel plot, at
// 20 Hz x 1000^t, with the filters, the three tone bands, eight parametric bands (bells, shelves and a cut), the
// colour page's four amounts and both cleanup cuts in the sum. The curve is rebuilt whenever the view is marked
// dirty, up to 60 times a second while a node is dragged; "core_share_60Hz" is the share of one core that takes.

#include "RunStatistics.h"
#include "ScopeEqViews.h"
#include "ui/displays/scope/PlacedScope.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void BM_ScopeEqCurve (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    PlacedScope s;
    s.scope.setEqOverlayState (everyEqTermOn());
    s.scope.getOverlayAnimation().cleanupCutSmooth = { -6.0f, -4.0f };
    constexpr int points = 528;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < points; ++i)
            sum += s.scope.computeEqResponseDb (20.0f * std::pow (1000.0f, (float) i / (points - 1)));
        benchmark::DoNotOptimize (sum);
    }
    reportCoreShare (state, 60);
}
} // namespace

BENCHMARK (BM_ScopeEqCurve)->Unit (benchmark::kMicrosecond);
