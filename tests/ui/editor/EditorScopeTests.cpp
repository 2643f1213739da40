#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "support/PreparedProcessor.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeSpectrum.h"
#include "ui/displays/scope/ScopeTestRig.h"
#include "ui/editor/EditorFixture.h"
#include "ui/rig/Painting.h"
#include "ui/rig/Snapshots.h"
#include "ui/sections/TapeSection.h"

#include <algorithm>
#include <cmath>

namespace
{
/** An editor on a prepared processor, on a stopped clock. The test plays the processor and runs the scope's and the
    editor's ticks; it sets the scope's switches (ScopeSwitches) before it makes this. */
struct ScopeOnProcessor
{
    explicit ScopeOnProcessor (double rate = 48000.0) : processor (256, rate) {}

    ScopePanel& scope() { return editor->getScopeArea(); }

    void set (const char* id, float plainValue) { processor.set (id, plainValue); }
    void editorTick() { UiTick::run (*editor); }

    /** Plays a 1 kHz sine at -12 dBFS for that long in blocks of 256, the scope ticking every 16 ms and the editor
        every other scope tick. */
    void play (double seconds)
    {
        juce::AudioBuffer<float> block (2, 256);
        for (int tick = 0; tick * 0.016 < seconds; ++tick)
        {
            for (int b = 0; b < 3; ++b, sample += 256)
            {
                for (int i = 0; i < 256; ++i)
                    for (int channel = 0; channel < 2; ++channel)
                        block.setSample (channel, i, 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) (sample + i) / processor.sampleRate));
                processor.process (block);
            }
            clock.advance (16.0);
            UiTick::run (scope());
            if (tick % 2 == 1)
                editorTick();
        }
    }

    /** The column of the strongest bin of the last transform (before its neighbours are averaged). */
    float strongestColumn()
    {
        const auto& spectrum = scope().getSpectrum();
        const auto bins = spectrum.transform().numBins();
        const auto strongest = std::max_element (spectrum.rawMagnitudes.begin() + 1, spectrum.rawMagnitudes.begin() + bins);
        const auto hz = (double) (strongest - spectrum.rawMagnitudes.begin()) * scope().sampleRate / spectrum.transform().size();
        return columnOf (hz);
    }

    /** The column of a frequency on the scope's plot. */
    float columnOf (double hz)
    {
        const auto plot = scope().getPlotBounds();
        return (float) plot.getX() + (float) (std::log (hz / 20.0) / std::log (1000.0) * (plot.getWidth() - 1));
    }

    /** How far the trace lies below its highest point at that column, in pixels. */
    float depthBelowTop (float column)
    {
        float top = 1.0e9f, atColumn = 0.0f, nearest = 1.0e9f;
        for (juce::Path::Iterator i (scope().getSpectrum().spectrumPath); i.next();)
        {
            top = std::min (top, i.y1);
            if (std::abs (i.x1 - column) < nearest)
            {
                nearest = std::abs (i.x1 - column);
                atColumn = i.y1;
            }
        }
        return atColumn - top;
    }

    /** Whether the trace shows the tone: its strongest bin within 2 px of 1 kHz, and the trace at 1 kHz on the
        plateau that the neighbour average spreads the tone into (within 4 dB of its top). */
    void expectToneAt1k (const char* source)
    {
        ASSERT_FALSE (scope().getSpectrum().spectrumPath.isEmpty()) << source;
        EXPECT_NEAR (strongestColumn(), columnOf (1000.0), 2.0f) << source;
        EXPECT_LT (depthBelowTop (columnOf (1000.0)), (float) scope().getPlotBounds().getHeight() * 4.0f / 80.0f) << source;
    }

    ManualUiClock clock { 100000.0 };
    FakeDisplays displays;
    PreparedProcessor processor;
    std::unique_ptr<CorvaneAudioProcessorEditor> editor = std::make_unique<CorvaneAudioProcessorEditor> (*processor.processor);
    juce::int64 sample = 0;
};
} // namespace

TEST (EditorScope, TheScopeShowsTheOutputAtTheFrequencyPlayedAndTheInputOnceSwitched)
{
    const ScopeSwitches switches;
    ScopeOnProcessor s;
    s.play (3.0); // 1.5 s of settling after the scope was made, then 1.5 s of frames
    s.expectToneAt1k ("OUT");

    s.scope().setMode (ScopePanel::ScopeMode::input);
    const auto updatesBefore = s.scope().getSpectrum().getUpdateCount();
    s.play (1.5);
    EXPECT_GT (s.scope().getSpectrum().getUpdateCount(), updatesBefore + 30);
    s.expectToneAt1k ("IN");

    ScopeFeed::EqOverlayState eq;
    eq.enabled = true;
    eq.hpfHz = 80.0f;
    eq.bodyGainDb = 3.0f;
    eq.clarityGainDb = -2.5f;
    eq.airGainDb = 4.0f;
    s.scope().setEqOverlayState (eq);
    Snapshots::save (Painting::of (s.scope()).image, "scope_sine_eq_view");
}

TEST (EditorScope, TheEditorPointsTheScopeAtTheProcessorsTapsAndGivesItTheTapeView)
{
    const ScopeSwitches switches;
    ScopeOnProcessor s (44100.0);
    const auto fifos = s.processor->editorContext().fifos;
    EXPECT_EQ (s.scope().inputFifo, &fifos.input);
    EXPECT_EQ (s.scope().outputFifo, &fifos.output);
    EXPECT_EQ (s.scope().micPreInFifo, &fifos.micPreInput);
    EXPECT_EQ (s.scope().micPreOutFifo, &fifos.micPreOutput);
    EXPECT_EQ (s.scope().sampleRate, 44100.0);
    EXPECT_FALSE (s.scope().onModeChanged) << "the editor leaves it unset";

    const auto& tape = s.scope().getOverlayAnimation().tapeView;
    const auto& fromPanel = dynamic_cast<TapeSection&> (s.editor->getPanel (6)).getTapeOverlayInfo();
    EXPECT_EQ (tape.on, fromPanel.on);
    EXPECT_EQ (tape.speedIndex, fromPanel.speedIndex);
    EXPECT_EQ (tape.saturation, fromPanel.saturation);
}

TEST (EditorScope, TheScopeFollowsTheProcessorsRateWhileItHasOne)
{
    const ScopeSwitches switches;
    EditorFixture f; // a processor not prepared yet: rate 0
    auto& scope = f.editor->getScopeArea();
    EXPECT_EQ (scope.sampleRate, 48000.0) << "its own until the processor has one";
    UiTick::run (*f.editor);
    EXPECT_EQ (scope.sampleRate, 48000.0);

    f.processor.setPlayConfigDetails (2, 2, 96000.0, 512);
    f.processor.prepareToPlay (96000.0, 512);
    UiTick::run (*f.editor);
    EXPECT_EQ (scope.sampleRate, 96000.0);
}

TEST (EditorScope, SwitchingLiveToPostTakesTheLongerTransformOnceAndRunsTheScopeAtSixtyHertzAgain)
{
    struct Case
    {
        const char* what;
        const char* variable;
        int intervalAfter; // 0: stopped
    };
    for (const auto& c : { Case { "normal", nullptr, 16 }, Case { "safe mode", "CV_SAFE_MODE", 1000 / 15 }, Case { "safe UI", "CORVANE_SAFE_UI", 0 } })
    {
        const ScopeSwitches switches;
        const ScopedEnvironment variable (c.variable != nullptr ? c.variable : "CV_SAFE_MODE",
                                          c.variable != nullptr ? std::optional<juce::String> ("1") : std::nullopt);
        ScopeOnProcessor s;
        s.set (ParameterIds::mode, 0.0f);
        s.editorTick();
        EXPECT_EQ (s.scope().getSpectrum().transform().size(), 2048) << c.what;
        s.clock.advance (2000.0); // past the boot and the settling
        for (int i = 0; i < 3; ++i)
            UiTick::run (s.scope());
        const auto framesInLive = s.scope().getFramesRun();

        s.set (ParameterIds::mode, 1.0f);
        s.editorTick();
        EXPECT_EQ (s.scope().getSpectrum().transform().size(), 4096) << c.what;
        EXPECT_EQ (s.scope().getFramesRun(), 0) << c.what << (framesInLive > 0 ? "" : " (no frames ran)");
        for (int i = 0; i < 3; ++i)
            UiTick::run (s.scope());
        const auto framesInPost = s.scope().getFramesRun();
        s.editorTick();
        EXPECT_EQ (s.scope().getFramesRun(), framesInPost) << c.what << ": once";
        EXPECT_EQ (UiTick::isRunning (s.scope()) ? UiTick::intervalMs (s.scope()) : 0, c.intervalAfter) << c.what;
    }
}
