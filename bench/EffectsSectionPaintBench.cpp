// One paint of the Vocal Tools window's effects panel, embedded as the window shows it (760 x 280), with its
// children, into an image as the window would: Delay in the full view with its module on, at scale 1 and 2.

#include "parameters/ParameterIds.h"
#include "support/ParameterTreeHost.h"
#include "ui/suite/EffectsSection.h"
#include "ui/theme/CustomLookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_EffectsSectionPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    const auto scale = (float) state.range (0);
    ParameterTreeHost host;
    host.parameter (ParameterIds::effectDelayOn).setValueNotifyingHost (1.0f);
    CustomLookAndFeel lookAndFeel { cvtheme::Theme::light() };
    EffectsSection panel (host.tree);
    panel.setLookAndFeel (&lookAndFeel);
    panel.setEmbedded (true);
    panel.setModule (EffectsSection::delay);
    panel.setSize (760, 280);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (760 * scale), juce::roundToInt (280 * scale), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        panel.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (100, 100));
    }
    panel.setLookAndFeel (nullptr);
}
} // namespace

BENCHMARK (BM_EffectsSectionPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
