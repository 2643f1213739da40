// One paint of the editor's header (760 x 190) with its children: the stamped logo, title, burst and signature, the
// pocket with its rockers and status screen, and the utility buttons, into an image as the window would; and the
// repaint a beat pulse asks for (the logo and the burst), which runs up to 30 times a second while the host plays.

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
    const auto& layout = header.getLayout();
    const auto pulseArea = layout.logoArea.getUnion (layout.burstArea).expanded (6);
    juce::Image image (juce::Image::ARGB, 760, 190, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (pulseArea);
        header.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (pulseArea.getX(), pulseArea.getY()));
    }
}
} // namespace

BENCHMARK (BM_HeaderPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_HeaderPulseRepaint)->Unit (benchmark::kMillisecond);
