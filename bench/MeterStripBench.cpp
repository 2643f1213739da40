// The meter strip at the editor's place over the editor's backdrop (840 x 1140, the strip 160 x 915 at 630, 211):
// - one tick (meter loads, holds, ballistics, the children's updates) with levels that change every tick;
// - one repaint of what a tick repaints (the status panel, the bars and the readouts, with what lies beneath them),
//   with the backdrop and the strip's plate drawn from their images, and both painted again at every paint.
// Median and worst of 200 single runs.
// - playing: a tick and the repaint of what it asked, over 10 s of a level swelling up and down as sung phrases
//   do; its time per tick and its share of one core at the strip's 30 ticks a second.

#include "RunStatistics.h"
#include "editor/EditorBackdrop.h"
#include "support/ScopedEnvironment.h"
#include "ui/displays/MeterStrip.h"
#include "ui/render/PictureCache.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/RepaintLog.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace
{
/** A strip as it was without its plate's image: the plate painted at every paint. */
class StripPaintingItsPlate final : public MeterStrip
{
public:
    void paint (juce::Graphics& g) override { paintPlate (g, getWidth(), getHeight(), Layout::forSize (getWidth(), getHeight())); }
};

/** The editor's backdrop with a strip at the strip's place. */
template <typename Strip>
class StripOnBackdrop final : public juce::Component
{
public:
    explicit StripOnBackdrop (bool backdropFromImage) : fromImage (backdropFromImage)
    {
        meters.inputPeakLeft = meters.inputPeakRight = 0.5f;
        meters.inputRmsLeft = meters.inputRmsRight = 0.2f;
        meters.inputLufs = -18.0f;
        meters.inputLufsReady = true;
        strip.setGlobalMeters (&meters);
        addAndMakeVisible (strip);
        setSize (840, 1140);
        strip.setBounds (630, 211, 160, 915);
    }

    void paint (juce::Graphics& g) override
    {
        if (fromImage)
            backdrop.draw (g, getWidth(), getHeight(), [this] (juce::Graphics& picture)
                           { EditorBackdrop::paint (picture, getWidth(), getHeight()); });
        else
            EditorBackdrop::paint (g, getWidth(), getHeight());
    }

    /** The areas a tick repaints, in this component's coordinates. */
    juce::RectangleList<int> tickArea()
    {
        juce::RectangleList<int> area;
        for (auto* child : std::initializer_list<juce::Component*> { &strip.getStatusPanel(), &strip.getLevelBars(), &strip.getReadouts() })
            area.add (child->getBounds() + strip.getPosition());
        return area;
    }

    MeterReadings meters;
    Strip strip;

private:
    PictureCache backdrop { PictureCache::Coverage::opaque };
    bool fromImage;
};

/** The strip on its backdrop ticked once and painted once: the first paint makes the images, as a window's first
    paint does. Each run makes its own, under the framework it holds for as long as the strip lives. */
template <typename Strip>
void paintOnce (StripOnBackdrop<Strip>& editor)
{
    UiTick::run (editor.strip);
    juce::Image image (juce::Image::ARGB, 840, 1140, true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
}

void BM_MeterStripTick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    StripOnBackdrop<MeterStrip> editor (true);
    paintOnce (editor);
    float level = 0.0f;
    const auto tick = [&]
    {
        level = level > 0.9f ? 0.01f : level * 1.3f + 0.01f;
        editor.meters.inputPeakLeft = level;
        editor.meters.inputRmsRight = 0.5f * level;
        UiTick::run (editor.strip);
    };
    for (int i = 0; i < 30; ++i) // the timed tick is one of a running strip's, not its first
        tick();
    for (auto _ : state)
        tick();
}

template <typename Strip>
void tickRepaint (benchmark::State& state, bool backdropFromImage)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    StripOnBackdrop<Strip> editor (backdropFromImage);
    paintOnce (editor);
    juce::Image image (juce::Image::ARGB, 840, 1140, true);
    const auto area = editor.tickArea();
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.getInternalContext().clipToRectangleList (area);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (700, 600));
    }
}

void BM_MeterStripPlaying (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    const ScopedEnvironment noPowerOnStatic ("CV_SCREEN_BOOT", "0");
    ManualUiClock clock;
    StripOnBackdrop<MeterStrip> editor (true);
    juce::Component window;
    window.setSize (editor.getWidth(), editor.getHeight());
    window.addAndMakeVisible (editor);
    window.setVisible (true);
    paintOnce (editor);
    RepaintLog asked { window };
    juce::Image image (juce::Image::ARGB, 840, 1140, true);
    int tick = 0;
    for (auto _ : state)
    {
        // Phrases of 4 s swelling between -40 and -2 dBFS, the right channel a little below the left.
        const auto phase = std::sin (juce::MathConstants<double>::twoPi * tick++ / 120.0);
        const auto peak = (float) std::pow (10.0, (-21.0 + 19.0 * phase) / 20.0);
        editor.meters.inputPeakLeft = peak;
        editor.meters.inputPeakRight = 0.8f * peak;
        editor.meters.inputRmsLeft = editor.meters.inputRmsRight = 0.35f * peak;
        editor.meters.inputLufs = (float) (-24.0 + 19.0 * phase);
        asked.clear();
        clock.advance (1000.0 / 30.0);
        UiTick::run (editor.strip);
        juce::RectangleList<int> area;
        for (const auto& r : asked.areas())
            area.add (r);
        if (area.isEmpty())
            continue;
        juce::Graphics g (image);
        g.getInternalContext().clipToRectangleList (area);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (700, 600));
    }
    reportCoreShare (state, 30);
}

void BM_MeterStripTickRepaint_FromImages (benchmark::State& state) { tickRepaint<MeterStrip> (state, true); }
void BM_MeterStripTickRepaint_PaintedEveryTime (benchmark::State& state) { tickRepaint<StripPaintingItsPlate> (state, false); }
} // namespace

BENCHMARK (BM_MeterStripTick)->Unit (benchmark::kMicrosecond)->Apply (singleRunsWithWorst);
BENCHMARK (BM_MeterStripTickRepaint_FromImages)->Unit (benchmark::kMillisecond)->Apply (singleRunsWithWorst);
BENCHMARK (BM_MeterStripPlaying)->Unit (benchmark::kMicrosecond)->Iterations (300)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (BM_MeterStripTickRepaint_PaintedEveryTime)->Unit (benchmark::kMillisecond)->Apply (singleRunsWithWorst);
