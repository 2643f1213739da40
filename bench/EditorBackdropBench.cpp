// One paint of the editor's backdrop at its logical size (840 x 1140): the rails with their grain and seams, the
// centre panel's gradient, scanlines and 1727 grain specks, shadows, frame, glow and vignette, as every repaint does.

#include "editor/EditorBackdrop.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_EditorBackdropPaint (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 840, 1140, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        EditorBackdrop::paint (g, 840, 1140);
        benchmark::DoNotOptimize (image.getPixelAt (420, 570));
    }
}
} // namespace

BENCHMARK (BM_EditorBackdropPaint)->Unit (benchmark::kMillisecond);
