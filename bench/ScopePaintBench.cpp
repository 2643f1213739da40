// The scope's paint on a 568 x 250 scope at its place in the editor (840 x 1140), showing a voice-like spectrum with
// the EQ view on its colour page, the de-esser's overlay at emphasis 0.5 and the hover readout:
// - the plot repaint a tick asks for, the editor's backdrop beneath it drawn from its kept image or painted anew;
// - a paint of the whole scope, as after a mode change;
// - the trace's strokes alone, by the scope's rasteriser, at scales 1 and 2: the same trace again (/0, where the layer
//   kept from the last frame is laid as it is), and a swelling trace that moves at every point above the floor (/1);
// - a frame of the scope at rest (a voice-like trace that moves, the input high-pass's overlay at the EQ layer's
//   resting emphasis 0.35, nothing else): the whole plot (/0), and only where the trace moved (/1), as its tick asks.
// - a plot-sized layer laid over the plot under the clip of a repaint of a few bands of columns (as a frame where
//   only the trace moved has): drawn whole through the clip (/0), and by its parts within each clip rectangle (/1).
// Median and worst of 200 single runs; core_share_60Hz is a run's share of one core at 60 repaints a second.

#include "RunStatistics.h"
#include "editor/EditorBackdrop.h"
#include "ui/common/ImageBlit.h"
#include "ui/common/PictureCache.h"
#include "ui/displays/PlacedScope.h"
#include "ui/displays/ScopeEqEditing.h"
#include "ui/displays/ScopeFrameRepaint.h"
#include "ui/displays/ScopeOverlayAnimation.h"
#include "ui/displays/ScopeSpectrum.h"
#include "ui/displays/ScopeTraceStrokes.h"
#include "ui/theme/HeaderLook.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** The editor's backdrop under the scope, kept as an image or painted on every paint. */
struct Backdrop final : juce::Component
{
    bool kept = true;
    PictureCache picture { PictureCache::Coverage::opaque };

    void paint (juce::Graphics& g) override
    {
        if (kept)
            picture.draw (g, getWidth(), getHeight(), [this] (juce::Graphics& p)
                          { EditorBackdrop::paint (p, getWidth(), getHeight()); });
        else
            EditorBackdrop::paint (g, getWidth(), getHeight());
    }
};

/** Shows a voice-like spectrum with harmonics of that pitch. */
void showVoice (ScopePanel& s, double pitchHz)
{
    auto& spectrum = s.getSpectrum();
    for (int i = 0; i < ScopeSpectrum::maxBins; ++i)
    {
        const auto hz = (double) i * 48000.0 / 4096.0;
        const auto harmonic = std::abs (std::remainder (hz, pitchHz)) < 12.0 ? 0.05 : 0.0;
        spectrum.displaySpectrum[(size_t) i] = (float) (0.002 / (1.0 + hz / 2000.0) + harmonic / (1.0 + hz / 1500.0));
    }
    spectrum.rebuildSpectrumPath (s.getPlotBounds(), s.sampleRate);
}

/** A scope over the backdrop, past its power-on static, with everything the benchmark shows set. */
struct ShowingScope
{
    ShowingScope()
    {
        backdrop.setBounds (0, 0, 840, 1140);
        backdrop.addAndMakeVisible (scope.scope);
        scope.scope.setBounds (40, 216, 568, 250);
        scope.clock.advance (2000.0);
        auto& s = scope.scope;

        showVoice (s, 220.0);

        ScopePanel::EqOverlayState eq;
        eq.enabled = true;
        eq.colourView = true;
        eq.colourAmounts = { 0.4f, 0.2f, 0.5f, 0.3f };
        eq.colourLive = 3.0f;
        eq.colourReadings = { 0.5f, 0.3f, 0.6f, 0.2f };
        eq.bodyGainDb = 3.0f;
        eq.clarityGainDb = -2.0f;
        eq.airGainDb = 4.0f;
        eq.bands[0] = { true, 450.0f, -4.0f, 2.0f, ScopePanel::bell };
        s.setEqOverlayState (eq);
        auto& o = s.getOverlayAnimation();
        o.colourLiveSmooth = 0.8f;
        o.colourReadingsSmooth = { 0.5f, 0.3f, 0.6f, 0.2f };
        o.deEsserView = { true, 6500.0f, 0.5f, -6.0f, 0.6f, false };
        o.deEsserGrSmooth = -6.0f;
        o.layerEmphasis.fill (1.0f);
        o.layerEmphasis[ScopeOverlayAnimation::deEsserLayer] = 0.5f;
        o.hoverFade = 1.0f;
        o.hoverActive = true;
        s.pointerSource = []
        { return ScopePanel::Pointer { { 300, 120 }, true }; };
    }

    juce::Rectangle<int> plotInEditor() const { return scope.scope.getPlotBounds() + scope.scope.getPosition(); }

    Backdrop backdrop;
    PlacedScope scope;
};

template <typename Paint>
void paintRuns (benchmark::State& state, Paint&& paint)
{
    juce::Image image (juce::Image::ARGB, 840, 1140, true);
    {
        juce::Graphics g (image);
        paint (g); // the first paint makes the kept images, as a window's first paint does
    }
    for (auto _ : state)
    {
        juce::Graphics g (image);
        paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (300, 330));
    }
    reportCoreShare (state, 60);
}

void plotRepaint (benchmark::State& state, bool backdropKept)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    ShowingScope showing;
    showing.backdrop.kept = backdropKept;
    paintRuns (state, [&] (juce::Graphics& g)
               {
                   g.reduceClipRegion (showing.plotInEditor());
                   showing.backdrop.paintEntireComponent (g, true); });
}

void BM_ScopePlotRepaint_BackdropKept (benchmark::State& state) { plotRepaint (state, true); }
void BM_ScopePlotRepaint_BackdropPainted (benchmark::State& state) { plotRepaint (state, false); }

void BM_ScopeFullPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    ShowingScope showing;
    paintRuns (state, [&] (juce::Graphics& g)
               {
                   g.setOrigin (showing.scope.scope.getPosition());
                   showing.scope.scope.paintEntireComponent (g, true); });
}

void BM_ScopeRestingFrame (benchmark::State& state)
{
    const bool onlyWhereTheTraceMoved = state.range (0) != 0;
    const juce::ScopedJuceInitialiser_GUI framework;
    Backdrop backdrop;
    PlacedScope placed;
    auto& s = placed.scope;
    backdrop.setBounds (0, 0, 840, 1140);
    backdrop.addAndMakeVisible (s);
    s.setBounds (40, 216, 568, 250);
    placed.clock.advance (2000.0);
    ScopePanel::EqOverlayState eq;
    eq.hpfHz = 80.0f;
    s.setEqOverlayState (eq);
    s.getOverlayAnimation().layerEmphasis[ScopeOverlayAnimation::eqLayer] = 0.35f;

    // Two frames whose traces differ, painted in turn: the repaint covers where either lies.
    const auto plot = s.getPlotBounds();
    std::vector<juce::Range<int>> bands[2];
    std::vector<float> points[2];
    juce::Path otherTrace;
    for (int i = 0; i < 2; ++i)
    {
        showVoice (s, i == 0 ? 233.0 : 220.0);
        points[i] = s.getSpectrum().tracePoints.xy;
        ScopeFrameRepaint::measure (points[i], plot, bands[i]);
        if (i == 0)
            otherTrace = s.getSpectrum().spectrumPath;
    }
    std::vector<char> movedBands;
    ScopeFrameRepaint::markMovedBands (points[0], points[1], plot, movedBands);
    juce::RectangleList<int> moved;
    ScopeFrameRepaint::changedArea (bands[0], bands[1], movedBands, plot, moved);
    moved.offsetAll (s.getPosition());
    paintRuns (state, [&] (juce::Graphics& g)
               {
                   s.getSpectrum().spectrumPath.swapWithPath (otherTrace);
                   if (onlyWhereTheTraceMoved)
                       g.reduceClipRegion (moved);
                   else
                       g.reduceClipRegion (plot + s.getPosition());
                   backdrop.paintEntireComponent (g, true); });
}

void BM_ScopeTraceStrokes (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    const bool swelling = state.range (1) != 0;
    const juce::ScopedJuceInitialiser_GUI framework;
    ShowingScope showing;
    auto& spectrum = showing.scope.scope.getSpectrum();
    const auto plot = showing.scope.scope.getPlotBounds();
    // A swell lowers the whole spectrum a little from one frame to the next, so every point above the floor moves.
    const auto trace = spectrum.spectrumPath;
    for (auto& value : spectrum.displaySpectrum)
        value *= 0.9f;
    spectrum.rebuildSpectrumPath (plot, showing.scope.scope.sampleRate);
    const juce::Path frames[] { trace, spectrum.spectrumPath };
    ScopeTraceStrokes::Scratch scratch;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (568 * scale), juce::roundToInt (250 * scale), true);
    size_t frame = 0;
    const auto stroke = [&]
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        ScopeTraceStrokes::draw (g, frames[swelling ? ++frame % 2 : 0], plot, HeaderLook::accentOrange, scratch);
    };
    stroke(); // sizes the scratch, as the first frame does
    for (auto _ : state)
    {
        stroke();
        benchmark::DoNotOptimize (image.getPixelAt (300, 100));
    }
    reportCoreShare (state, 60);
}
void BM_ScopeLayerLaid (benchmark::State& state)
{
    const bool byParts = state.range (0) != 0;
    const juce::ScopedJuceInitialiser_GUI framework;
    const juce::Rectangle<int> plot (52, 246, 568, 250);
    juce::Image layer (juce::Image::ARGB, plot.getWidth(), plot.getHeight(), false);
    layer.clear (layer.getBounds(), juce::Colour (0x80f08530));
    juce::RectangleList<int> repaint;
    for (int column = 0; column < plot.getWidth(); column += 64) // bands of 16 columns, rows of the trace's reach
        repaint.add (juce::Rectangle<int> (plot.getX() + column, plot.getY() + 40 + column / 8, 16, 120));
    juce::Image target (juce::Image::ARGB, 840, 1140, true);
    const auto placement = juce::AffineTransform::translation (plot.getPosition().toFloat());
    for (auto _ : state)
    {
        juce::Graphics g (target);
        g.reduceClipRegion (repaint);
        if (byParts)
            layImage (g, layer, placement);
        else
            g.drawImageTransformed (layer, placement);
    }
}
} // namespace

BENCHMARK (BM_ScopePlotRepaint_BackdropKept)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
BENCHMARK (BM_ScopePlotRepaint_BackdropPainted)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
BENCHMARK (BM_ScopeFullPaint)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
BENCHMARK (BM_ScopeRestingFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
BENCHMARK (BM_ScopeTraceStrokes)->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 1, 1 })->Args ({ 2, 1 })->Unit (benchmark::kMicrosecond)->Iterations (20)->Repetitions (10)->ComputeStatistics ("max", worstOfRuns)->ReportAggregatesOnly (true);
BENCHMARK (BM_ScopeLayerLaid)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
