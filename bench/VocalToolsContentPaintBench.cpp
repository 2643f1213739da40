// Paints of the Vocal Tools window's content at its standard size (818 x 620) with its children, into an image as the
// window would: tuning on, Delay shown and on, in the Essentials view, at scale 1 and 2. The content's own picture is
// painted once per size and scale; what a paint repeats is drawing it, the children and what moves.
//  - the whole content;
//  - what every 50 ms tick repaints while the host plays: the beat screen with its swollen bursts and the sweep;
//  - one repaint of a tooltip bubble over the AMOUNT knob (the bubble grown by 8 px, with the children under it).

#include "bridge/MeterDataBus.h"
#include "parameters/ParameterIds.h"
#include "support/ParameterTreeHost.h"
#include "ui/common/UiTick.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/ManualUiPointer.h"
#include "ui/suite/EffectsWindowContent.h"
#include "ui/theme/CustomLookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
struct Content
{
    Content()
    {
        for (const auto* id : { ParameterIds::tuningOn, ParameterIds::effectOn, ParameterIds::effectDelayOn })
            host.parameter (id).setValueNotifyingHost (1.0f);
        auto& type = host.parameter (ParameterIds::effectType);
        type.setValueNotifyingHost (type.convertTo0to1 (2.0f));
        content.setLookAndFeel (&lookAndFeel);
        content.setSize (818, 620);
    }

    ~Content() { content.setLookAndFeel (nullptr); }

    /** Paints the area of the content as a repaint of it would, again and again. */
    void paintRepeatedly (benchmark::State& state, juce::Rectangle<int> area)
    {
        const auto scale = (float) state.range (0);
        juce::Image image (juce::Image::ARGB, juce::roundToInt (818 * scale), juce::roundToInt (620 * scale), true);
        const auto paint = [&]
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (area);
            content.paintEntireComponent (g, true);
        };
        paint(); // the pictures that are kept are made here
        for (auto _ : state)
        {
            paint();
            benchmark::DoNotOptimize (image.getPixelAt (juce::roundToInt ((float) area.getX() * scale), juce::roundToInt ((float) area.getY() * scale)));
        }
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    ParameterTreeHost host;
    MeterDataBus bus;
    CustomLookAndFeel lookAndFeel { cvtheme::Theme::light() };
    EffectsWindowContent content { host.tree, bus };
};

void BM_VocalToolsContentPaint (benchmark::State& state)
{
    Content tools;
    tools.paintRepeatedly (state, tools.content.getLocalBounds());
}

void BM_VocalToolsBeatScreenRepaint (benchmark::State& state)
{
    Content tools;
    tools.content.beatInfoProvider = []
    { return HeaderBar::BeatInfo { 120.0, 0.1, true, juce::Time::getMillisecondCounter() }; };
    for (int tick = 0; tick < 3; ++tick)
        UiTick::run (tools.content);
    tools.paintRepeatedly (state, tools.content.getBeatScreen().getRepaintArea().getIntersection (tools.content.getHeaderArea().expanded (8)));
}

void BM_VocalToolsTooltipRepaint (benchmark::State& state)
{
    Content tools;
    {
        ManualUiClock clock;
        ManualUiPointer pointer;
        pointer.moveTo (tools.content, tools.content.amountKnob.getBounds().getCentre());
        clock.runTicks (tools.content, 10);
    }
    if (! tools.content.getLocalTooltip().isShown())
        return state.SkipWithError ("no bubble");
    tools.paintRepeatedly (state, tools.content.getLocalTooltip().getBounds().expanded (8));
}
} // namespace

BENCHMARK (BM_VocalToolsContentPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VocalToolsBeatScreenRepaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VocalToolsTooltipRepaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
