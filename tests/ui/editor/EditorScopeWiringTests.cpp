/*
 * Checks the wiring between the editor's panels, the parameters, the processor's meters and the
 * scope. Data reaches the scope by three routes: at once from a panel's or node's callback,
 * through the message loop after a parameter change, and on the editor's tick, which reads
 * parameters and meter values. Each test uses only the route it is about, so whether it calls a
 * tick, pumps messages or does neither is part of what it proves. The clock stands still unless a
 * test advances it, which allows time stamps to be compared exactly.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopeFocusReadout.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeSpectrum.h"
#include "ui/editor/EditorFixture.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/RepaintLog.h"
#include "ui/rig/SyntheticMouse.h"
#include "ui/sections/CleanSection.h"
#include "ui/sections/DeEsserSection.h"
#include "ui/sections/EqSection.h"
#include "ui/sections/InputSection.h"
#include "ui/sections/TapeSection.h"

#include <cmath>

namespace Id = ParameterIds;

namespace
{
/** An editor on a stopped clock with its panels by kind, setting parameters as the host does. */
struct Wired
{
    // With the flag off the mascot's tips stay silent, while the edits that would cause them still
    // take effect.
    explicit Wired (bool catComments = true) : mascot (catComments) {}

    CorvaneAudioProcessorEditor& editor() { return mascot.editor(); }
    CorvaneAudioProcessor& processor() { return mascot.f.processor; }
    ManualUiClock& clock() { return mascot.f.clock; }
    ScopePanel& scope() { return editor().getScopeArea(); }
    ScopeOverlayAnimation& overlays() { return scope().getOverlayAnimation(); }
    const ScopeFeed::EqOverlayState& eqView() { return scope().getEqEditing().eqState; }
    template <typename Panel>
    Panel& panel (SectionID section)
    {
        // The cast is to a reference, so asking for the wrong panel type throws std::bad_cast and
        // fails the test instead of handing back a null.
        return dynamic_cast<Panel&> (editor().getPanel ((int) section));
    }
    void set (const juce::String& id, float plainValue) { mascot.set (id, plainValue); }
    void tick() { UiTick::run (editor()); }

    MascotFixture mascot;
};
} // namespace

TEST (EditorScopeWiring, APanelsReportBecomesTheScopesFocusAndAPressMarksItsSectionWithTheTime)
{
    Wired w;
    auto& dynamics = w.editor().getPanel ((int) SectionID::dynamics);
    // The report carries only a kind, a label and values; the section name in the focus is the
    // title of the panel that sent it.
    dynamics.emitScopeEventTyped (ScopeFeed::dynamics, "PEAK", 0.0f, 0.0f, 0.4f);
    ASSERT_TRUE (w.scope().getFocus().has_value());
    EXPECT_EQ (w.scope().getFocus()->label, "PEAK");
    EXPECT_EQ (w.scope().getFocus()->section, dynamics.getTitle());

    struct Case
    {
        SectionID pressed, marked;
    };
    // Input has no mark of its own and is shown as the EQ; the other two mark themselves.
    for (const auto& c : { Case { SectionID::input, SectionID::eq }, Case { SectionID::clean, SectionID::clean },
                           Case { SectionID::output, SectionID::output } })
    {
        // Moving the clock before each press gives each its own stamp, so one left over from the
        // previous case would fail the comparison. The stamp is in seconds, the clock in
        // milliseconds.
        w.clock().advance (250.0);
        auto& panel = w.editor().getPanel ((int) c.pressed);
        panel.mouseDown (SyntheticMouse::at (panel, { 30.0f, 60.0f }));
        EXPECT_EQ (w.overlays().focusSection, c.marked) << (int) c.pressed;
        EXPECT_DOUBLE_EQ (w.overlays().focusSectionTime, w.clock().highResolutionMs() * 0.001) << (int) c.pressed;
    }
    const auto pressedAt = w.overlays().focusSectionTime;
    w.clock().advance (100.0);
    auto& input = w.editor().getPanel ((int) SectionID::input);
    input.mouseWheelMove (SyntheticMouse::at (input, { 30.0f, 60.0f }), {});
    EXPECT_EQ (w.overlays().focusSection, SectionID::eq) << "a wheel turn on Input marks the EQ too";
    EXPECT_GT (w.overlays().focusSectionTime, pressedAt);
}

TEST (EditorScopeWiring, TheEqViewIsBuiltFromTheParametersAndTheLiveStage)
{
    Wired w;
    // Parameter ids count bands from 1 and the view counts from 0, so band 3 is read back below as
    // bands[2], and bands[0] must stay off.
    w.set (Id::band (Id::peqOnPrefix, 3), 1.0f);
    w.set (Id::band (Id::peqFreqPrefix, 3), 2000.0f);
    w.set (Id::band (Id::peqGainPrefix, 3), -4.0f);
    w.set (Id::band (Id::peqQPrefix, 3), 2.0f);
    w.set (Id::band (Id::peqTypePrefix, 3), (float) ScopeFeed::highShelf);
    w.set (Id::bodyType, (float) ScopeFeed::lowCut);
    // The offsets are in octaves: 250 Hz x 2^-10 is about 0.24 Hz, which the view holds at 20 Hz,
    // and 800 Hz x 2^1 is 1600 Hz.
    w.set (Id::cleanupMudOffset, -10.0f);
    w.set (Id::cleanupBoxOffset, 1.0f);
    w.tick();

    const auto& band = w.eqView().bands[2];
    EXPECT_TRUE (band.on);
    EXPECT_NEAR (band.hz, 2000.0f, 0.5f);
    EXPECT_NEAR (band.gainDb, -4.0f, 1.0e-4f);
    EXPECT_NEAR (band.q, 2.0f, 1.0e-4f);
    EXPECT_EQ (band.type, ScopeFeed::highShelf);
    EXPECT_FALSE (w.eqView().bands[0].on);
    EXPECT_EQ (w.eqView().bodyType, ScopeFeed::lowCut);
    EXPECT_EQ (w.eqView().mudHz, 20.0f) << "250 Hz ten octaves down, held at 20 Hz";
    EXPECT_NEAR (w.eqView().boxHz, 1600.0f, 0.01f) << "one octave over the 800 Hz base";
}

TEST (EditorScopeWiring, TheNodeGesturesReachTheParametersAndEachTipSpeaksOncePerEditorWithCommentsOn)
{
    for (const bool comments : { true, false })
    {
        // A new editor for each round, because the memory of which tips were already given belongs
        // to the editor.
        Wired w (comments);
        // No tick runs in this test, so the view can only have followed through the callback
        // itself.
        w.scope().onNodeDragged (ScopePanel::DraggedNode::body, 140.0f, 6.0f);
        EXPECT_NEAR (w.eqView().bodyHz, 140.0f, 0.5f) << "the view follows at once";
        EXPECT_NEAR (w.eqView().bodyGainDb, 6.0f, 0.01f);

        w.scope().onBandAdded (700.0f, 3.0f);
        const auto shown = w.mascot.shows (ScopeNodeHandlers::textOf (ScopeNodeHandlers::Tip::bandAdded));
        EXPECT_EQ (shown, comments);
        EXPECT_TRUE (w.eqView().bands[0].on);

        // Hidden by hand so that a bubble still up from the first band can't be taken for a second
        // tip. The band itself is added all the same and takes the next free slot.
        w.mascot.bubble().setVisible (false);
        w.scope().onBandAdded (900.0f, 3.0f);
        EXPECT_FALSE (w.mascot.bubble().isVisible()) << "once per editor";
        EXPECT_TRUE (w.eqView().bands[1].on);

        // Each tip is counted separately: the one about Q still appears although the band tip is
        // used up.
        w.scope().onNodeQChanged (ScopePanel::DraggedNode::band2, 3.0f);
        EXPECT_EQ (w.mascot.shows (ScopeNodeHandlers::textOf (ScopeNodeHandlers::Tip::nodeQ)), comments);
    }
}

TEST (EditorScopeWiring, TheGateThresholdMirrorsTheGateAmountBeforeTheFirstTick)
{
    struct Case
    {
        float amount, thresholdDb;
    };
    // The threshold runs linearly from -70 dB at 0 to -25 dB at 1, so 0.5 gives -70 + 0.5 x 45 =
    // -47.5 dB. Amounts outside that range end up at the nearer end.
    for (const auto& c : { Case { 0.0f, -70.0f }, Case { 1.0f, -25.0f }, Case { 1.5f, -25.0f }, Case { -0.1f, -70.0f },
                           Case { 0.5f, -47.5f } })
    {
        // The editor is not opened yet, so the amount is already set when it is built and must be
        // read then, not learned from a later change.
        EditorFixture f (false);
        auto& amount = *f.processor.parameters.getParameter (Id::cleanGateAmount);
        amount.setValueNotifyingHost (amount.convertTo0to1 (c.amount));
        f.open();
        EXPECT_FLOAT_EQ (f.editor->getGateThresholdDb(), c.thresholdDb) << c.amount;
    }

    EditorFixture f;
    auto& amount = *f.processor.parameters.getParameter (Id::cleanGateAmount);
    // Here the editor is already open and must follow the change without a tick or a message pump.
    amount.setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (f.editor->getGateThresholdDb(), -25.0f);
    // The editor has to go before messages are pumped; the other way round, the posted repaint
    // would find it alive and the test would prove nothing. Getting past the pump without a crash
    // is the result.
    f.editor.reset();
    MessagePump::runFor (20); // the repaint it posted finds no editor
    SUCCEED();
}

TEST (EditorScopeWiring, TheFilterAndEqBandKnobsTellTheScopeTheFrequencyItsReadoutIsDrawnFrom)
{
    Wired w;
    w.set (Id::clarityHz, 4000.0f);
    w.set (Id::clarityQ, 1.0f);
    w.set (Id::cleanupQ, 2.0f);
    // The tick must come before the table below, which copies mudHz and boxHz from the view when
    // it is built.
    w.tick();
    const auto& view = w.eqView();
    auto& input = w.panel<InputSection> (SectionID::input);
    auto& eq = w.panel<EqSection> (SectionID::eq);

    // A filter's readout needs its cut-off (the high-pass's in the second value, the low-pass's in the first), a
    // band's its edges; each band holds its centre.
    struct Case
    {
        const char* what;
        juce::Slider& knob;
        double value;
        float cutoffHz; ///< the filters' cut-off, 0 for a band
        float centreHz; ///< a band's centre, 0 for a filter
    };
    // Cleanup Q must stay last, since the check after the loop reads the focus it leaves behind.
    const Case cases[] = {
        { "input high-pass", input.getKnob (InputSection::Knob::highPass), 150.0, 150.0f, 0.0f },
        { "input low-pass", input.getKnob (InputSection::Knob::lowPass), 9000.0, 9000.0f, 0.0f },
        { "clarity", eq.getKnob (EqKnob::clarity), 0.5, 0.0f, 4000.0f },
        { "mud", eq.getKnob (EqKnob::mud), 0.4, 0.0f, view.mudHz },
        { "box", eq.getKnob (EqKnob::box), 0.6, 0.0f, view.boxHz },
        { "cleanup Q: both cleanup bands", eq.getKnob (EqKnob::q), 2.5, 0.0f, view.mudHz },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The synchronous notification runs the listeners before setValue returns, so the focus
        // can be read straight away. A slider sends nothing when its value doesn't change, so each
        // value here has to differ from the knob's current one.
        c.knob.setValue (c.value, juce::sendNotificationSync);
        ASSERT_TRUE (w.scope().getFocus().has_value());
        const auto& report = *w.scope().getFocus();
        if (c.cutoffHz > 0.0f)
        {
            const auto highPass = report.kind == ScopeFeed::inputHighPass;
            EXPECT_NEAR (highPass ? report.hiHz : report.loHz, c.cutoffHz, 0.5f);
            // The unused edge must be exactly 0; it tells a filter's single cut-off from a band
            // with two edges.
            EXPECT_EQ (highPass ? report.loHz : report.hiHz, 0.0f);
            continue;
        }
        ASSERT_EQ (report.kind, ScopeFeed::frequencyBand);
        const auto band = ScopeFocusReadout::bandOf (report, 20000.0f);
        ASSERT_TRUE (band.has_value()) << "a band the readout draws";
        EXPECT_LT (band->lo, c.centreHz);
        EXPECT_GT (band->hi, c.centreHz);
    }
    // The loop showed that this band starts below the mud centre; ending above the box centre as
    // well, it covers both.
    const auto cleanupBand = ScopeFocusReadout::bandOf (*w.scope().getFocus(), 20000.0f);
    EXPECT_GT (cleanupBand->hi, view.boxHz) << "Q moves both cleanup bands";
}

TEST (EditorScopeWiring, EachTickTellsTheMicPreCurveTheStagesSwitchAndDrive)
{
    Wired w;
    // A reference into the scope, so it shows what each tick wrote without being fetched again.
    const auto& curve = w.scope().getSpectrum().micPre;
    struct Case
    {
        float on, drive;
    };
    // The last case changes only the switch, which shows that the drive is still passed on while
    // the stage is off.
    for (const auto& c : { Case { 1.0f, 0.7f }, Case { 1.0f, 0.25f }, Case { 0.0f, 0.25f } })
    {
        w.set (Id::micPreOn, c.on);
        w.set (Id::micPreDrive, c.drive);
        w.tick();
        EXPECT_EQ (curve.micPreEnabled, c.on > 0.5f) << c.drive;
        EXPECT_NEAR (curve.micPreDriveValue, c.drive, 1.0e-4f);
    }
}

TEST (EditorScopeWiring, TheTapeAndDeEsserViewsFollowTheirPanels)
{
    Wired w;
    auto& tape = w.panel<TapeSection> (SectionID::tape);
    EXPECT_EQ (w.overlays().tapeView.on, tape.getTapeOverlayInfo().on) << "copied at construction";
    w.set (Id::tapeOn, 1.0f);
    w.set (Id::tapeSat, 0.8f);
    // No editor tick here: the change travels through the message loop to the panel and from there
    // to the overlay.
    MessagePump::runFor (20);
    EXPECT_TRUE (w.overlays().tapeView.on);
    EXPECT_NEAR (w.overlays().tapeView.saturation, tape.getTapeOverlayInfo().saturation, 1.0e-6f);
    EXPECT_NEAR (w.overlays().tapeView.saturation, 0.8f, 1.0e-3f);

    w.clock().advance (500.0);
    w.set (Id::deesserOn, 1.0f);
    w.set (Id::deesserFreqHz, 7200.0f);
    MessagePump::runFor (20);
    EXPECT_TRUE (w.overlays().deEsserView.on);
    EXPECT_NEAR (w.overlays().deEsserView.freqHz, 7200.0f, 1.0f);
    // The clock doesn't move while messages are pumped, so the stamp matches it exactly whenever
    // within those 20 ms the report arrived.
    EXPECT_DOUBLE_EQ (w.overlays().deEsserStamp, w.clock().highResolutionMs() * 0.001);
}

TEST (EditorScopeWiring, TheTickFeedsTheCleanViewWithClickMarksAndTheDynamicsView)
{
    Wired w;
    // The bus is written directly and no audio is processed, so the tick finds just these values.
    auto& bus = w.processor().meterBus;
    w.set (Id::cleanOn, 1.0f);
    w.set (Id::cleanModeView, 3.0f); // De-click
    bus.clickActivity = 0.4f;
    bus.addRepairedClicks (20);
    w.set (Id::dynamicsOn, 1.0f);
    w.set (Id::peak, 0.5f);
    bus.dynPeakReductionDb = -7.0f;
    w.tick();

    // The view's tool is the parameter's index plus one, 3 becoming 4, which leaves 0 to mean that
    // Clean is off.
    EXPECT_EQ (w.overlays().cleanView.tool, 4);
    EXPECT_EQ (w.overlays().clickHits, 20);
    // Twenty repaired clicks leave eight markers, while clickHits keeps the full count. Each
    // marker takes its level from the click activity, and the reduction of -7 dB is shown as a
    // positive 7.
    EXPECT_EQ (w.overlays().clickMarkers.items().size(), 8u);
    EXPECT_EQ (w.overlays().clickMarkers.items().front().level, 0.4f);
    EXPECT_EQ (w.scope().getDynamicsHistory().dynamicsView.peakGrDb, 7.0f);

    w.set (Id::cleanOn, 0.0f);
    // New clicks arrive while Clean is off, so an unchanged marker count shows that they were
    // ignored and not merely absent.
    bus.addRepairedClicks (20);
    w.tick();
    EXPECT_EQ (w.overlays().cleanView.tool, 0);
    EXPECT_EQ (w.overlays().clickMarkers.items().size(), 8u) << "none added while Clean is off";
}

TEST (EditorScopeWiring, ADeroomAnalysisTurningReadyUnlocksItsToolOnce)
{
    Wired w;
    w.set (Id::mode, 1.0f); // POST: the tool is usable but for its analysis
    w.set (Id::cleanOn, 1.0f);
    w.set (Id::cleanModeView, 1.0f); // Deroom
    // Lets the parameter changes reach the panel before the first tick looks at the tool's state.
    MessagePump::runFor (20);
    auto& clean = w.panel<CleanSection> (SectionID::clean);
    w.tick();
    ASSERT_TRUE (clean.isToolLocked());

    RepaintLog repaints (clean);
    w.tick();
    repaints.clear(); // the log's own start
    // This idle tick is the baseline: without it, a panel that repaints on every tick would pass
    // the check for a repaint after the unlock.
    w.tick();
    EXPECT_TRUE (repaints.areas().empty()) << "nothing moved";

    w.processor().roomAnalyzer.state.store (ZuvovIvez::AnalyzerState::Ready);
    w.tick();
    EXPECT_FALSE (clean.isToolLocked());
    const auto afterReady = repaints.areas().size();
    // One unlock may repaint several areas, so the number is only bounded from below, then
    // compared with itself after another tick.
    EXPECT_GE (afterReady, 1u);
    w.tick();
    EXPECT_EQ (repaints.areas().size(), afterReady) << "once";
}

TEST (EditorScopeWiring, EachTickTakesTheHeldInputPeakOnce)
{
    Wired w;
    auto& meters = w.processor().editorContext().meters;
    meters.inputRmsMid.store (0.2f);
    meters.inputPeakHold.store (0.7f);
    w.clock().advance (33.0);
    w.tick();
    EXPECT_EQ (w.editor().getAutoTickInput().peak, 0.7f);
    EXPECT_EQ (w.editor().getAutoTickInput().level, 0.2f);
    EXPECT_DOUBLE_EQ (w.editor().getAutoTickInput().nowSeconds, w.clock().highResolutionMs() * 0.001);
    // Taking the peak also clears it, so the second tick reports 0 unless new audio has raised it;
    // otherwise one loud moment would be counted again on each tick.
    EXPECT_EQ (meters.inputPeakHold.load(), 0.0f);
    w.tick();
    EXPECT_EQ (w.editor().getAutoTickInput().peak, 0.0f);
}
