// The scope's paint on a 568 x 250 scope at its place in the editor (840 x 1140), showing a voice-like spectrum with
// the EQ view on its colour page, the de-esser's overlay at emphasis 0.5 and the hover readout:
// - the plot repaint a tick asks for, the editor's backdrop beneath it drawn from its kept image or painted anew;
// - a paint of the whole scope, as after a mode change;
// - the trace's strokes alone, by the scope's rasteriser, at scales 1 and 2: the same trace again (/0, where the layer
//   kept from the last frame is laid as it is), a swelling trace that moves at every point above the floor (/1), and
//   the running editor's frames of a 220 Hz sine whose level swells slowly, a new one every run (/2);
// - a frame of the scope at rest (a voice-like trace that moves, the input high-pass's overlay at the EQ layer's
//   resting emphasis 0.35, nothing else): the whole plot (/0), and only where the trace moved (/1), as its tick asks.
// - the running editor's frames of that swelling sine on a scope otherwise at rest, each repainted only where the
//   trace moved, as its tick asks: a whole swell of frames per repetition.
// - a plot-sized layer laid over the plot under the clip of a repaint of a few bands of columns (as a frame where
//   only the trace moved has): drawn whole through the clip (/0), and by its parts within each clip rectangle (/1).
// Median and worst of 200 single runs; core_share_60Hz is a run's share of one core at 60 repaints a second.

#include "RunStatistics.h"
#include "bridge/SpscSampleFifo.h"
#include "editor/EditorBackdrop.h"
#include "ui/displays/scope/PlacedScope.h"
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopeFrameRepaint.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeSpectrum.h"
#include "ui/displays/scope/ScopeTraceStrokes.h"
#include "ui/render/ImageBlit.h"
#include "ui/render/PictureCache.h"
#include "ui/theme/HeaderLook.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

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

/** The frames the scope shows of a 220 Hz sine whose level swells at 0.5 Hz (as the editor's load harness plays it),
    one every sixtieth of a second over a whole swell, once the display has settled: each frame's trace and its
    points (x and y in turn). */
struct SwellingSine
{
    std::vector<juce::Path> traces;
    std::vector<std::vector<float>> points;
};

SwellingSine swellingSine (juce::Rectangle<int> plot, double sampleRate)
{
    const auto spectrum = std::make_unique<ScopeSpectrum>();
    const auto fifo = std::make_unique<SpscSampleFifo<32768>>();
    constexpr int framesPerSecond = 60, settlingFrames = 120, shownFrames = 120;
    const auto samplesPerFrame = juce::roundToInt (sampleRate / framesPerSecond);
    std::vector<float> block ((size_t) samplesPerFrame);
    ScopeFrame frame { 0, 10.0, plot, sampleRate };
    SwellingSine sine;
    long long sample = 0;
    for (int i = 0; i < settlingFrames + shownFrames; ++i)
    {
        for (auto& x : block)
        {
            const auto t = (double) sample++ / sampleRate;
            x = (float) (0.25 * (0.6 + 0.4 * std::sin (juce::MathConstants<double>::twoPi * 0.5 * t))
                         * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t));
        }
        fifo->push (block.data(), samplesPerFrame);
        ++frame.index;
        frame.now += 1.0 / framesPerSecond;
        spectrum->update (fifo.get(), frame);
        if (i >= settlingFrames)
        {
            sine.traces.push_back (spectrum->spectrumPath);
            sine.points.push_back (spectrum->tracePoints.xy);
        }
    }
    return sine;
}

/** A scope over the editor's backdrop where the editor lays it, past its power-on static. */
struct ScopeOverBackdrop
{
    ScopeOverBackdrop()
    {
        backdrop.setBounds (0, 0, 840, 1140);
        backdrop.addAndMakeVisible (placed.scope);
        placed.scope.setBounds (40, 216, 568, 250);
        placed.clock.advance (2000.0);
    }

    Backdrop backdrop;
    PlacedScope placed;
};

/** A scope over the backdrop with everything the benchmark shows set. */
struct ShowingScope : ScopeOverBackdrop
{
    ShowingScope()
    {
        auto& s = placed.scope;

        showVoice (s, 220.0);

        ScopeFeed::EqOverlayState eq;
        eq.enabled = true;
        eq.colourView = true;
        eq.colourAmounts = { 0.4f, 0.2f, 0.5f, 0.3f };
        eq.colourLive = 3.0f;
        eq.colourReadings = { 0.5f, 0.3f, 0.6f, 0.2f };
        eq.bodyGainDb = 3.0f;
        eq.clarityGainDb = -2.0f;
        eq.airGainDb = 4.0f;
        eq.bands[0] = { true, 450.0f, -4.0f, 2.0f, ScopeFeed::bell };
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

    juce::Rectangle<int> plotInEditor() const { return placed.scope.getPlotBounds() + placed.scope.getPosition(); }
};

template <typename Paint>
void timeScopePaints (benchmark::State& state, Paint&& paint)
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
    timeScopePaints (state, [&] (juce::Graphics& g)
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
    timeScopePaints (state, [&] (juce::Graphics& g)
                     {
                   g.setOrigin (showing.placed.scope.getPosition());
                   showing.placed.scope.paintEntireComponent (g, true); });
}

/** A scope over the backdrop at rest: the input high-pass's overlay at the EQ layer's resting emphasis 0.35, nothing
    else but the trace. */
struct RestingScope : ScopeOverBackdrop
{
    RestingScope()
    {
        ScopeFeed::EqOverlayState eq;
        eq.hpfHz = 80.0f;
        placed.scope.setEqOverlayState (eq);
        placed.scope.getOverlayAnimation().layerEmphasis[ScopeOverlayAnimation::eqLayer] = 0.35f;
    }

    /** Where the trace can look different between two frames' points, in the backdrop. */
    juce::RectangleList<int> movedArea (const std::vector<float>& before, const std::vector<float>& now) const
    {
        const auto plot = placed.scope.getPlotBounds();
        std::vector<juce::Range<int>> bands[2];
        ScopeFrameRepaint::measure (before, plot, bands[0]);
        ScopeFrameRepaint::measure (now, plot, bands[1]);
        std::vector<char> movedBands;
        ScopeFrameRepaint::markMovedBands (before, now, plot, movedBands);
        juce::RectangleList<int> moved;
        ScopeFrameRepaint::changedArea (bands[0], bands[1], movedBands, plot, moved);
        moved.offsetAll (placed.scope.getPosition());
        return moved;
    }
};

void BM_ScopeRestingFrame (benchmark::State& state)
{
    const bool onlyWhereTheTraceMoved = state.range (0) != 0;
    const juce::ScopedJuceInitialiser_GUI framework;
    RestingScope resting;
    auto& s = resting.placed.scope;

    // Two frames whose traces differ, painted in turn: the repaint covers where either lies.
    std::vector<float> points[2];
    juce::Path otherTrace;
    std::vector<float> otherPoints;
    for (int i = 0; i < 2; ++i)
    {
        showVoice (s, i == 0 ? 233.0 : 220.0);
        points[i] = s.getSpectrum().tracePoints.xy;
        if (i == 0)
            otherTrace = s.getSpectrum().spectrumPath;
    }
    otherPoints = points[0];
    const auto moved = resting.movedArea (points[0], points[1]);
    timeScopePaints (state, [&] (juce::Graphics& g)
                     {
                   s.getSpectrum().spectrumPath.swapWithPath (otherTrace);
                   s.getSpectrum().tracePoints.xy.swap (otherPoints);
                   if (onlyWhereTheTraceMoved)
                       g.reduceClipRegion (moved);
                   else
                       g.reduceClipRegion (s.getPlotBounds() + s.getPosition());
                   resting.backdrop.paintEntireComponent (g, true); });
}

void BM_ScopeSineFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    RestingScope resting;
    auto& s = resting.placed.scope;
    auto sine = swellingSine (s.getPlotBounds(), s.sampleRate);
    std::vector<juce::RectangleList<int>> moved;
    for (size_t k = 0; k < sine.points.size(); ++k)
        moved.push_back (resting.movedArea (sine.points[k == 0 ? sine.points.size() - 1 : k - 1], sine.points[k]));
    size_t frame = 0;
    timeScopePaints (state, [&] (juce::Graphics& g)
                     {
                   frame = (frame + 1) % sine.traces.size();
                   s.getSpectrum().spectrumPath.swapWithPath (sine.traces[frame]);
                   s.getSpectrum().tracePoints.xy.swap (sine.points[frame]);
                   g.reduceClipRegion (moved[frame]);
                   resting.backdrop.paintEntireComponent (g, true);
                   s.getSpectrum().spectrumPath.swapWithPath (sine.traces[frame]);
                   s.getSpectrum().tracePoints.xy.swap (sine.points[frame]); });
}

void BM_ScopeTraceStrokes (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    const auto frames = state.range (1);
    const juce::ScopedJuceInitialiser_GUI framework;
    ShowingScope showing;
    auto& spectrum = showing.placed.scope.getSpectrum();
    const auto plot = showing.placed.scope.getPlotBounds();
    std::vector<juce::Path> traces { spectrum.spectrumPath };
    if (frames == 1)
    {
        // A swell lowers the whole spectrum a little from one frame to the next, so every point above the floor moves.
        for (auto& value : spectrum.displaySpectrum)
            value *= 0.9f;
        spectrum.rebuildSpectrumPath (plot, showing.placed.scope.sampleRate);
        traces.push_back (spectrum.spectrumPath);
    }
    if (frames == 2)
        traces = swellingSine (plot, showing.placed.scope.sampleRate).traces;
    ScopeTraceStrokes::Scratch scratch;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (568 * scale), juce::roundToInt (250 * scale), true);
    size_t frame = 0;
    const auto stroke = [&]
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        ScopeTraceStrokes::draw (g, traces[++frame % traces.size()], plot, HeaderLook::accentOrange, scratch);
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
// Whole paints and resting frames over a fixed number of frames in one run, for counting instructions under callgrind:
// the difference between the 20- and the 10-frame runs is ten frames after the first.
BENCHMARK (BM_ScopeFullPaint)->Name ("BM_ScopeFullPaints/10")->Iterations (10);
BENCHMARK (BM_ScopeFullPaint)->Name ("BM_ScopeFullPaints/20")->Iterations (20);
BENCHMARK (BM_ScopeRestingFrame)->Name ("BM_ScopeRestingFrames/10")->Arg (0)->Arg (1)->Iterations (10);
BENCHMARK (BM_ScopeRestingFrame)->Name ("BM_ScopeRestingFrames/20")->Arg (0)->Arg (1)->Iterations (20);
BENCHMARK (BM_ScopeSineFrame)->Unit (benchmark::kMicrosecond)->Iterations (120)->Repetitions (5)->ComputeStatistics ("max", worstOfRuns)->ReportAggregatesOnly (true);
BENCHMARK (BM_ScopeTraceStrokes)->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 1, 1 })->Args ({ 2, 1 })->Args ({ 1, 2 })->Args ({ 2, 2 })->Unit (benchmark::kMicrosecond)->Iterations (20)->Repetitions (10)->ComputeStatistics ("max", worstOfRuns)->ReportAggregatesOnly (true);
BENCHMARK (BM_ScopeLayerLaid)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
