// The level bars at the editor's size (140 x 653: a bars area of 46 x 637, bars 14 px wide), both channels settled
// near -6 dB with their glow, painted as the meter strip's tick repaints them 30 times a second:
// - from the images kept between paints (scale, tracks, texture, LED bed, sheen and glass), the lit columns, markers
//   and bloom drawn anew;
// - every layer painted directly, as without those images.
// Median and worst of 200 single runs; core_share_30Hz is the median's share of one core at 30 paints a second.

#include "ui/displays/LevelBarsComponent.h"
#include "ui/displays/LevelBarsDrawing.h"

#include <benchmark/benchmark.h>

#include <algorithm>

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
void paintRuns (benchmark::State& state, Paint&& paint)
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
    paintRuns (state, [&bars] (juce::Graphics& g)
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
    paintRuns (state, [&] (juce::Graphics& g)
               { LevelBarsDrawing::paintAll (g, layout, levels, look); });
}
} // namespace

BENCHMARK (BM_LevelBarsPaint_FromImages)->Unit (benchmark::kMicrosecond)->Iterations (1)->Repetitions (200)->ComputeStatistics ("max", worst)->ReportAggregatesOnly (true);
BENCHMARK (BM_LevelBarsPaint_Direct)->Unit (benchmark::kMicrosecond)->Iterations (1)->Repetitions (200)->ComputeStatistics ("max", worst)->ReportAggregatesOnly (true);
