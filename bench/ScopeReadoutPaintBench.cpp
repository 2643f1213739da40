// The scope's Clean tool view, focus readout and limiter meter over its 528 x 186 plot, each drawn on every frame
// while its section is shown or touched (60 a second), at full strength into an image of the plot's size:
// - the Clean tool view of the gate ("tool:1": threshold, closed zone, reduction, openness and caption) and of
//   de-breath ("tool:5": scale, weighting, the 256-point history trace with its live dot, caption with the breath
//   map's state), each with its reduction meter;
// - the focus readout of a frequency band ("kind:3": shade, edges, handle and band tag) and of the input high-pass
//   ("kind:1": shade, slope, pass band, handle and cut-off tag), held at full opacity;
// - the limiter meter reducing 6 dB with its peak.
// Median and worst of 200 single frames; core_share_60Hz is the median's share of one core at 60 frames a second.

#include "RunStatistics.h"
#include "ScopePlotFrames.h"
#include "ui/displays/scope/PlacedScope.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** The Clean view as the editor and the scope's tick leave it while the tool works on a voice: readings, peaks and
    histories that move. */
void showCleanTool (ScopePanel& scope, int tool)
{
    auto& o = scope.getOverlayAnimation();
    o.cleanView = { tool, true, -47.3f, false, -9.0f, 0.35f, -6.0f, -4.5f, -7.5f, true, 480000, 12, 0.42f, 7, 3.0f, 0.2f, 0 };
    o.cleanFade = 1.0f;
    o.cleanSmoothed = { -9.0f, 0.35f, -6.0f, -4.5f, -7.5f, 0.2f };
    o.cleanPeak.value = 11.0f;
    for (auto& peak : o.cleanPeaks)
        peak.value = 9.0f;
    for (auto& ring : o.cleanHistory)
        for (size_t i = 0; i < ring.size(); ++i)
            ring[i] = 0.3f + 0.25f * std::sin (0.11f * (float) i) * std::sin (0.023f * (float) i);
    o.cleanHistoryIndex = 77;
}

void BM_ScopeCleanToolView (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    PlacedScope s;
    showCleanTool (s.scope, (int) state.range (0));
    timePlotFrames (state, s.scope, [&] (juce::Graphics& g, juce::Rectangle<int> plot)
                    { s.scope.drawCleanToolView (g, plot, 1.0f); });
}

void BM_ScopeFocusReadout (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    PlacedScope s;
    ScopeFeed::FocusEvent report;
    report.kind = (ScopeFeed::OverlayKind) state.range (0);
    report.label = report.kind == ScopeFeed::frequencyBand ? "CLARITY +2.5 dB" : "";
    report.loHz = report.kind == ScopeFeed::frequencyBand ? 2200.0f : 0.0f;
    report.hiHz = report.kind == ScopeFeed::frequencyBand ? 4800.0f : 120.0f;
    report.norm = 0.6f;
    s.scope.setFocus (report);
    s.clock.advance (500.0); // well inside the readout's hold; the frames below keep the clock there
    timePlotFrames (state, s.scope, [&] (juce::Graphics& g, juce::Rectangle<int>)
                    { s.scope.drawFocusReadout (g); });
    if (! s.scope.getFocus().has_value())
        state.SkipWithError ("the readout faded out");
}

void BM_ScopeLimiterMeter (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    PlacedScope s;
    auto& o = s.scope.getOverlayAnimation();
    o.limiterView = { true, 6.0f };
    o.limiterGrSmooth = 6.0f;
    o.limiterMeterPeak.value = 0.4f;
    timePlotFrames (state, s.scope, [&] (juce::Graphics& g, juce::Rectangle<int>)
                    { s.scope.drawLimiterMeter (g, 0.25f); });
}
} // namespace

BENCHMARK (BM_ScopeCleanToolView)->ArgName ("tool")->Arg (1)->Arg (5)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
BENCHMARK (BM_ScopeFocusReadout)->ArgName ("kind")->Arg (3)->Arg (1)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
BENCHMARK (BM_ScopeLimiterMeter)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
