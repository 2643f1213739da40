// The Master AUTO working screen over the editor's 528 x 186 plot, as the scope draws it on every paint of a pass:
// 200 frames at 60 a second from 5 s into the pass (past the fade-in, through a glitch near 7.5 s), each into an image
// of the plot's size. Median and worst of the 200 single frames; core_share_60Hz is the median's share of one core at
// the scope's 60 frames a second (the whole open editor may cost 5 %).

#include "RunStatistics.h"
#include "ui/displays/scope/PlacedScope.h"

#include <benchmark/benchmark.h>

namespace
{
/** The first paint of a scope, which lays out the fonts' glyphs and makes what the screen keeps, as the frames of a
    pass before this one did. Out of line, so that an instruction count can leave it out: valgrind --tool=callgrind
    --toggle-collect='ScopeMasterAutoScreen::draw*' --toggle-collect='*firstPaint*' counts the timed frames alone. */
template <typename PaintFrame>
[[gnu::noinline]] void firstPaint (PaintFrame&& paintFrame)
{
    paintFrame();
}

void BM_ScopeMasterAutoScreen (benchmark::State& state)
{
    static int frame = 0; // each repetition paints the next frame of the pass
    const juce::ScopedJuceInitialiser_GUI framework;
    PlacedScope s;
    s.scope.setMasterAutoWorking (true, 0.6f);
    const auto start = s.clock.highResolutionMs();
    const auto plot = s.scope.getPlotBounds();
    juce::Image image (juce::Image::ARGB, plot.getWidth(), plot.getHeight(), true);
    const auto paintFrame = [&]
    {
        juce::Graphics g (image);
        g.setOrigin (-plot.getPosition());
        s.scope.drawMasterAutoWorkingOverlay (g, plot);
    };
    const auto frameMs = start + 5000.0 + 1000.0 / 60.0 * frame++;
    s.clock.setNow (frameMs - 1000.0 / 60.0); // the frame before, as the pass painted it a tick earlier
    firstPaint (paintFrame);
    s.clock.setNow (frameMs);
    for (auto _ : state)
    {
        paintFrame();
        benchmark::DoNotOptimize (image.getPixelAt (plot.getWidth() / 2, plot.getHeight() / 2));
    }
    reportCoreShare (state, 60);
}
} // namespace

BENCHMARK (BM_ScopeMasterAutoScreen)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
