// One paint of the Vocal Tools window's whole content at its standard size (818 x 620) with its children, into an
// image as the window would: tuning on, Delay shown and on, in the Essentials view, at scale 1 and 2. The content's
// own picture is painted once per size and scale; what a paint repeats is drawing it and the children.

#include "bridge/MeterDataBus.h"
#include "parameters/ParameterIds.h"
#include "support/ParameterTreeHost.h"
#include "ui/suite/EffectsWindowContent.h"
#include "ui/theme/CustomLookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_VocalToolsContentPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    const auto scale = (float) state.range (0);
    ParameterTreeHost host;
    for (const auto* id : { ParameterIds::tuningOn, ParameterIds::effectOn, ParameterIds::effectDelayOn })
        host.parameter (id).setValueNotifyingHost (1.0f);
    auto& type = host.parameter (ParameterIds::effectType);
    type.setValueNotifyingHost (type.convertTo0to1 (2.0f));
    MeterDataBus bus;
    CustomLookAndFeel lookAndFeel { cvtheme::Theme::light() };
    EffectsWindowContent content (host.tree, bus);
    content.setLookAndFeel (&lookAndFeel);
    content.setSize (818, 620);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (818 * scale), juce::roundToInt (620 * scale), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        content.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (100, 100));
    }
    content.setLookAndFeel (nullptr);
}
} // namespace

BENCHMARK (BM_VocalToolsContentPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
