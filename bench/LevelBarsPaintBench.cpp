// The level bars at the editor's size (140 x 653: a bars area of 46 x 637, bars 14 px wide), both channels settled
// near -6 dB with their glow, painted as the meter strip's tick repaints them 30 times a second:
// - from the images kept between paints (scale, tracks, texture, LED bed, sheen and glass), the lit columns, markers
//   and bloom drawn anew;
// - every layer painted directly, as without those images.
// Median and worst of 200 single runs; core_share_30Hz is the median's share of one core at 30 paints a second.
// - playing/N: N frames of the bars over their strip's plate as the editor-load tool's sine moves them (a level
//   swelling between -26 and -12 dBFS every 2 s), each the strip's tick and the repaint of what it asked; run at two
//   frame counts, the difference of their instruction counts is the cost of the frames between.

#include "ui/displays/LevelBarsComponent.h"
#include "ui/displays/LevelBarsDrawing.h"
#include "ui/rig/RepaintLog.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace
{
double worst (const std::vector<double>& runs)
{
    return *std::max_element (runs.begin(), runs.end());
}

void settleAtMinusSix (LevelBarsComponent& bars)
{
    bars.setSize (140, 653);
    for (int i = 0; i < 200; ++i)
        bars.setLevelsWithDt (1.0f / 30.0f, 0.5f, 0.45f);
}

template <typename Paint>
void timeBarsPaints (benchmark::State& state, Paint&& paint)
{
    juce::Image image (juce::Image::ARGB, 140, 653, true);
    {
        juce::Graphics g (image);
        paint (g); // the first paint makes the images, as a window's first paint does
    }
    for (auto _ : state)
    {
        juce::Graphics g (image);
        paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (90, 400));
    }
    state.counters["core_share_30Hz"] = benchmark::Counter ((double) state.iterations() / 30.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each run holds the framework for as long as its bars live.
void BM_LevelBarsPaint_FromImages (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    LevelBarsComponent bars;
    settleAtMinusSix (bars);
    timeBarsPaints (state, [&bars] (juce::Graphics& g)
                    { bars.paintEntireComponent (g, true); });
}

void BM_LevelBarsPaint_Direct (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    LevelBarsComponent bars;
    settleAtMinusSix (bars);
    const auto layout = LevelBarsLayout::forSize (140, 653);
    const auto look = LevelBarsLook::fromEnvironment();
    const auto levels = LevelBarsComponent::effectiveLevels (look, { bars.getChannel (0), bars.getChannel (1) });
    timeBarsPaints (state, [&] (juce::Graphics& g)
                    { LevelBarsDrawing::paintAll (g, layout, levels, look); });
}
void BM_LevelBarsPlaying (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    juce::Component window;
    window.setSize (140, 653);
    LevelBarsComponent bars;
    bars.setBackground ([] (juce::Graphics& g)
                        { g.fillAll (juce::Colour (0xff2b2d31)); });
    window.addAndMakeVisible (bars);
    bars.setBounds (window.getLocalBounds());
    window.setVisible (true);
    juce::Image image (juce::Image::ARGB, 140, 653, true);
    const auto paint = [&] (const juce::RectangleList<int>& area)
    {
        juce::Graphics g (image);
        g.getInternalContext().clipToRectangleList (area);
        bars.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (90, 400));
    };
    paint (juce::RectangleList<int> (window.getLocalBounds()));
    RepaintLog asked { window };
    for (auto _ : state)
    {
        for (int frame = 0; frame < state.range (0); ++frame)
        {
            const auto t = frame / 30.0;
            const auto peak = (float) (0.25 * (0.6 + 0.4 * std::sin (juce::MathConstants<double>::twoPi * 0.5 * t)));
            asked.clear();
            bars.setLevelsWithDt (1.0f / 30.0f, peak, peak);
            juce::RectangleList<int> area;
            for (const auto& r : asked.areas())
                area.add (r);
            if (! area.isEmpty())
                paint (area);
        }
    }
}
} // namespace

BENCHMARK (BM_LevelBarsPlaying)->Unit (benchmark::kMillisecond)->Arg (60)->Arg (120)->Iterations (1)->Repetitions (20)->ReportAggregatesOnly (true);
BENCHMARK (BM_LevelBarsPaint_FromImages)->Unit (benchmark::kMicrosecond)->Iterations (1)->Repetitions (200)->ComputeStatistics ("max", worst)->ReportAggregatesOnly (true);
BENCHMARK (BM_LevelBarsPaint_Direct)->Unit (benchmark::kMicrosecond)->Iterations (1)->Repetitions (200)->ComputeStatistics ("max", worst)->ReportAggregatesOnly (true);
