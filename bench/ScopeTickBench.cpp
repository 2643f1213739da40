// One tick of the scope's 60 Hz timer past its boot and settle gates, on a 568 x 250 scope inside an editor-sized
// parent: the frame's work and the repaint of the plot. It runs 60 times a second while the editor is open.

#include "ui/displays/scope/PlacedScope.h"
#include "ui/displays/scope/ScopeLiveViews.h"

#include <benchmark/benchmark.h>

namespace
{
void checkEveryTickRanItsFrame (benchmark::State& state, const ScopePanel& scope)
{
    if (scope.getFramesRun() != (int) state.iterations())
        state.SkipWithError ("a tick stopped at a gate");
}

// The views as the scope is built, the pointer read from the desktop.
void BM_ScopeTick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    PlacedScope s;
    s.clock.advance (2000.0);
    for (auto _ : state)
    {
        s.clock.advance (16.0);
        UiTick::run (s.scope);
    }
    checkEveryTickRanItsFrame (state, s.scope);
}

// Every section view live and rewritten each tick, the Dynamics panel just touched, the pointer over the plot and 64
// click marks (stamped ahead of the clock, so that all stay for the whole run and the expiry looks at each of them
// every tick).
void BM_ScopeTickEveryViewLive (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    PlacedScope s;
    s.clock.advance (2000.0);
    s.scope.pointerSource = []
    { return ScopePanel::Pointer { { 200, 120 }, true }; };
    for (int k = 0; k < 64; ++k)
        s.scope.appendClickMarker ({ s.now() + 1.0e6, 0.5f, (float) k / 64.0f });
    for (auto _ : state)
    {
        s.clock.advance (16.0);
        writeEveryViewLive (s.scope, s.now());
        UiTick::run (s.scope);
    }
    checkEveryTickRanItsFrame (state, s.scope);
    if (s.scope.getOverlayAnimation().clickMarkers.items().size() != 64)
        state.SkipWithError ("the click marks did not stay");
}
} // namespace

BENCHMARK (BM_ScopeTick)->Unit (benchmark::kNanosecond);
BENCHMARK (BM_ScopeTickEveryViewLive)->Unit (benchmark::kNanosecond);
