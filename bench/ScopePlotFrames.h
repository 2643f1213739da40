#pragma once

#include "RunStatistics.h"
#include "ui/displays/scope/ScopePanel.h"

#include <benchmark/benchmark.h>

/** Times `draw (juce::Graphics&, plot)` drawing one frame over the scope's plot into an image of its size; a first
    frame before the timing lays out the fonts' glyphs, as a window's first paint does. core_share_60Hz is a frame's
    share of one core at 60 frames a second (the whole open editor may cost 5 %). */
template <typename Draw>
void timePlotFrames (benchmark::State& state, const ScopePanel& scope, Draw&& draw)
{
    const auto plot = scope.getPlotBounds();
    juce::Image image (juce::Image::ARGB, plot.getWidth(), plot.getHeight(), true);
    const auto frame = [&]
    {
        juce::Graphics g (image);
        g.setOrigin (-plot.getPosition());
        draw (g, plot);
    };
    frame();
    for (auto _ : state)
    {
        frame();
        benchmark::DoNotOptimize (image.getPixelAt (plot.getWidth() / 2, plot.getHeight() / 2));
    }
    reportCoreShare (state, 60);
}
