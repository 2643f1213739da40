// One tick of the scope's 60 Hz timer past its boot and settle gates, on a 568 x 250 scope inside an editor-sized
// parent: the frame's work and the repaint of the plot. It runs 60 times a second while the editor is open.

#include "ui/displays/ScopePanel.h"
#include "ui/rig/ManualUiClock.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_ScopeTick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    ManualUiClock clock;
    juce::Component editor;
    ScopePanel scope;
    editor.setBounds (0, 0, 840, 1140);
    editor.addAndMakeVisible (scope);
    scope.setBounds (40, 216, 568, 250);
    editor.setVisible (true);
    clock.advance (2000.0);

    for (auto _ : state)
    {
        clock.advance (16.0);
        UiTick::run (scope);
    }
    if (scope.getFramesRun() != (int) state.iterations())
        state.SkipWithError ("a tick stopped at a gate");
}
} // namespace

BENCHMARK (BM_ScopeTick)->Unit (benchmark::kNanosecond);
