// The section overlays the scope draws over its 528 x 186 plot on every frame their section is shown (60 a second),
// each at full strength into an image of the plot's size:
// - the EQ view with eight parametric bands on (both filters and the tone bands too, the curve built once beforehand as
//   the scope keeps it), a band dragged so that its readout chip shows, on the tone page ("colour:0") and on the colour
//   page with its live picture ("colour:1");
// - the three tape routines of one frame: the chips, the modelled response and the saturation curve with its box;
// - the de-esser's bell reducing 6 dB, with its meter and figure, while its AUTO analyses;
// - the dynamics layer with both stages on: five traces of 256 points from a history that moves like a voice, the two
//   static curves of 101 points with their operating points, three value chips, both bars with holds and the glow; at
//   full emphasis ("emphasis:100", drawn straight) and at the emphasis an active layer rests at ("emphasis:35", drawn
//   into the overlay layer, which is laid over the plot at that opacity); and "Wavering", the same at full emphasis
//   with the smoothed reductions moving among five tenths of a decibel from frame to frame, as under a steady sine,
//   so that the chips' texts change.
// Median and worst of 200 single frames; core_share_60Hz is the median's share of one core at 60 frames a second (the
// whole open editor may cost 5 %).

#include "RunStatistics.h"
#include "ScopeEqViews.h"
#include "ScopePlotFrames.h"
#include "ui/displays/scope/PlacedScope.h"
#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/rig/SyntheticMouse.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <initializer_list>

namespace
{
using Routine = void (ScopePanel::*) (juce::Graphics&, juce::Rectangle<int>) const;

/** Draws the routines of one frame over the plot. */
void drawFrames (benchmark::State& state, const ScopePanel& scope, std::initializer_list<Routine> routines)
{
    timePlotFrames (state, scope, [&] (juce::Graphics& g, juce::Rectangle<int> plot)
                    {
                        for (auto routine : routines)
                            (scope.*routine) (g, plot); });
}

void BM_ScopeEqOverlay (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    PlacedScope s;
    auto view = everyEqTermOn();
    view.cleanupView = false; // the panel shows one page at a time
    view.colourView = state.range (0) != 0;
    s.scope.setEqOverlayState (view);
    auto& o = s.scope.getOverlayAnimation();
    o.cleanupCutSmooth = { -6.0f, -4.0f };
    o.colourLiveSmooth = 0.8f;
    o.colourReadingsSmooth = { 3.0f, 2.0f, 2.5f, 3.0f };
    o.eqPulsePhase = 1.3f;
    s.scope.rebuildEqCurveIfDirty();
    const auto band = s.scope.getEqNodePosition (ScopePanel::DraggedNode::band3);
    s.scope.mouseDown (SyntheticMouse::at (s.scope, band));
    if (s.scope.getDraggedNode() != ScopePanel::DraggedNode::band3)
        state.SkipWithError ("the band was not grabbed");
    drawFrames (state, s.scope, { &ScopePanel::drawEqOverlay });
}

void BM_ScopeTapeOverlays (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    PlacedScope s;
    auto& o = s.scope.getOverlayAnimation();
    o.tapeSmooth = { 1.0f, 0.5f, 6.0f, 0.8f };
    o.tapeSmooth2 = { 0.2f, 0.3f };
    o.tapeView.speedIndex = 1;
    drawFrames (state, s.scope, { &ScopePanel::drawTapeTiltOverlay, &ScopePanel::drawTapeHazeOverlay, &ScopePanel::drawTapeDriveIndicator });
}

void BM_ScopeDeEsserOverlay (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    PlacedScope s;
    auto& o = s.scope.getOverlayAnimation();
    o.deEsserView = { true, 7000.0f, 0.6f, -6.0f, 0.5f, true };
    o.deEsserGrSmooth = -6.0f;
    o.deEsserReadingBSmooth = 0.5f;
    o.deEsserMeterPeak.value = 0.6f;
    drawFrames (state, s.scope, { &ScopePanel::drawDeEsserOverlay });
}

/** The dynamics layer's frames, the history moving on by an entry at each, as it does at every tick of the scope;
    wavering, the smoothed reductions move among a few tenths of a decibel from frame to frame, as they do under a
    steady sine, so that the chips' texts change. */
void dynamicsFrames (benchmark::State& state, bool wavering)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    PlacedScope s;
    auto& d = s.scope.getDynamicsHistory();
    d.dynamicsView.dynLive = true;
    d.dynamicsView.peakAmount = 0.6f;
    d.dynamicsView.levelAmount = 0.5f;
    d.dynPeakGrSmooth = 4.5f;
    d.dynLevelGrSmooth = 2.2f;
    d.dynTotalGrSmooth = 6.7f;
    d.dynamicsPeakHolds[0].value = 0.3f;
    d.dynamicsPeakHolds[1].value = 0.12f;
    int entry = 0;
    const auto moveOn = [&]
    {
        const auto i = (double) entry++;
        const auto syllables = 0.5f + 0.5f * (float) std::sin (0.21 * i) * (float) std::sin (0.047 * i);
        d.push ({ 0.25f * syllables * syllables, 0.1f * syllables, 0.25f * syllables * syllables + 0.1f * syllables, 0.55f + 0.4f * syllables });
    };
    for (int i = 0; i < ScopeDynamicsHistory::historySize; ++i)
        moveOn();
    const auto emphasis = (float) state.range (0) / 100.0f;
    juce::Image layer;
    int frame = 0;
    timePlotFrames (state, s.scope, [&] (juce::Graphics& g, juce::Rectangle<int> plot)
                    {
                        moveOn();
                        if (wavering)
                        {
                            const auto step = 0.1f * (float) (frame++ % 5);
                            d.dynPeakGrSmooth = 4.3f + step;
                            d.dynLevelGrSmooth = 2.4f - 0.5f * step;
                            d.dynTotalGrSmooth = 6.5f + step;
                        }
                        s.scope.drawDynamicsAtEmphasis (g, layer, plot, emphasis); });
}

void BM_ScopeDynamicsOverlay (benchmark::State& state)
{
    dynamicsFrames (state, false);
}

void BM_ScopeDynamicsOverlayWavering (benchmark::State& state)
{
    dynamicsFrames (state, true);
}
} // namespace

BENCHMARK (BM_ScopeEqOverlay)->ArgName ("colour")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
BENCHMARK (BM_ScopeTapeOverlays)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
BENCHMARK (BM_ScopeDeEsserOverlay)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
BENCHMARK (BM_ScopeDynamicsOverlay)->ArgName ("emphasis")->Arg (100)->Arg (35)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
// The same layer over a fixed number of frames in one run, for counting instructions under callgrind: the difference
// between the 20- and the 10-frame runs is ten frames after the first.
BENCHMARK (BM_ScopeDynamicsOverlay)->Name ("BM_ScopeDynamicsOverlayFrames/10")->ArgName ("emphasis")->Arg (100)->Arg (35)->Iterations (10);
BENCHMARK (BM_ScopeDynamicsOverlay)->Name ("BM_ScopeDynamicsOverlayFrames/20")->ArgName ("emphasis")->Arg (100)->Arg (35)->Iterations (20);
BENCHMARK (BM_ScopeDynamicsOverlayWavering)->ArgName ("emphasis")->Arg (100)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
BENCHMARK (BM_ScopeDynamicsOverlayWavering)->Name ("BM_ScopeDynamicsOverlayWaveringFrames/10")->ArgName ("emphasis")->Arg (100)->Iterations (10);
BENCHMARK (BM_ScopeDynamicsOverlayWavering)->Name ("BM_ScopeDynamicsOverlayWaveringFrames/20")->ArgName ("emphasis")->Arg (100)->Iterations (20);
