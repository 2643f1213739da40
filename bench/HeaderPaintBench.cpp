// One paint of the editor's header (760 x 190) with its children: the stamped logo, title, burst and signature, the
// pocket with its rockers and status screen, and the utility buttons, into an image as the window would; and the
// repaints a beat pulse asks for (the burst, the turned logo at most), up to 30 times a second while the host plays.

#include "ui/common/UiTick.h"
#include "ui/widgets/HeaderBar.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_HeaderPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    HeaderBar header;
    header.setSize (760, 190);
    juce::Image image (juce::Image::ARGB, 760, 190, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        header.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (100, 100));
    }
}

void BM_HeaderPulseRepaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    HeaderBar header;
    header.setSize (760, 190);
    // A host playing at 96 bpm, followed at the header's 33 ms ticks: one tick and its repaint per iteration, the
    // logo's steps painted once each before the timing starts.
    double beats = 0.0;
    header.beatInfoProvider = [&beats]
    { return HeaderBar::BeatInfo { 96.0, beats, true, juce::Time::getMillisecondCounter() }; };
    juce::RectangleList<int> pulseAreas (header.getLogoReach());
    pulseAreas.add (header.getLayout().burstArea.expanded (6));
    juce::Image image (juce::Image::ARGB, 760, 190, true);
    const auto tickAndRepaint = [&]
    {
        beats += 96.0 / 60.0 * 0.033;
        UiTick::run (header);
        juce::Graphics g (image);
        g.reduceClipRegion (pulseAreas);
        header.paintEntireComponent (g, true);
    };
    for (int tick = 0; tick < 2000; ++tick)
        tickAndRepaint();
    for (auto _ : state)
    {
        tickAndRepaint();
        benchmark::DoNotOptimize (image.getPixelAt (pulseAreas.getBounds().getX(), pulseAreas.getBounds().getY()));
    }
}
} // namespace

BENCHMARK (BM_HeaderPaint)->Unit (benchmark::kMillisecond);
// Over a fixed number of paints in one run, for counting instructions under callgrind: the difference between the 20-
// and the 10-paint runs is ten paints after the first.
BENCHMARK (BM_HeaderPaint)->Name ("BM_HeaderPaints/10")->Iterations (10);
BENCHMARK (BM_HeaderPaint)->Name ("BM_HeaderPaints/20")->Iterations (20);
BENCHMARK (BM_HeaderPulseRepaint)->Unit (benchmark::kMillisecond);
