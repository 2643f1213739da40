/*
 * Checks the EQ and de-esser AUTO wiring inside a complete editor. The tests fire the panels'
 * callbacks as the controls would, then read the results from the places they reach: the scope,
 * the mascot's bubble, the parameters and the master record. Time stands still unless a test calls
 * tick(), which moves a manual clock and runs one UI tick, so pass limits and fades can be counted
 * in ticks.
 */
#include "EditorFixture.h"

#include "support/GestureCounter.h"
#include "ui/common/UiTick.h"
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeSpectrum.h"
#include "ui/sections/DeEsserSection.h"
#include "ui/sections/EqSection.h"

#include <gtest/gtest.h>

namespace
{
struct EditorEqAuto : ::testing::Test
{
    MascotFixture m;
    CorvaneAudioProcessorEditor& editor = m.editor();
    // The panels are fetched by position. A reference cast throws if another kind of panel stands
    // there, so a changed panel order stops the fixture at once.
    EqSection& eq = dynamic_cast<EqSection&> (editor.getPanel (3));
    DeEsserSection& deEsser = dynamic_cast<DeEsserSection&> (editor.getPanel (4));
    ScopePanel& scope = editor.getScopeArea();

    void tick()
    {
        // The clock moves before the tick runs, so each tick sees 33 ms of new time.
        m.f.clock.advance (33.0);
        UiTick::run (editor);
    }

    void prepareAt (double rate)
    {
        // Sets the rate and block size the processor reports, which prepareToPlay does not do by
        // itself, so both calls are needed.
        m.f.processor.setPlayConfigDetails (2, 2, rate, 512);
        m.f.processor.prepareToPlay (rate, 512);
    }

    float plain (const char* id)
    {
        auto* parameter = m.f.processor.parameters.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }
};
} // namespace

TEST_F (EditorEqAuto, TheEqPanelsThreeAutoActionsStartTheirPasses)
{
    auto& passes = editor.getEqAutoPasses();
    // Starts from the other mode, so the check for input below can only pass if the request
    // switched the scope.
    scope.setMode (ScopePanel::ScopeMode::output);

    eq.onToneAutoRequested();
    EXPECT_TRUE (passes.isToneListening());
    EXPECT_TRUE (eq.isAutoDetectListening());
    EXPECT_EQ (scope.getMode(), ScopePanel::ScopeMode::input);
    EXPECT_TRUE (m.shows (EqAutoPasses::toneTip));

    eq.onColourAutoRequested();
    EXPECT_TRUE (passes.isColourListening());
    EXPECT_TRUE (passes.isToneListening());

    // Tone and colour may listen side by side, but starting the cleanup ends both. The panel still
    // shows that it is listening, now for the cleanup.
    eq.onCleanupAutoRequested();
    EXPECT_TRUE (passes.isCleanupRunning());
    EXPECT_FALSE (passes.isToneListening());
    EXPECT_FALSE (passes.isColourListening());
    EXPECT_TRUE (eq.isAutoDetectListening());
    EXPECT_TRUE (m.shows (EqAutoPasses::toneTip)) << "one start tip for the three passes";
}

TEST_F (EditorEqAuto, TheColourResultLightsTheMarkersOnTheScopeAndTheyFade)
{
    eq.onColourAutoRequested();
    // Silence: the pass ends at its 10 s limit with the starting curve.
    for (int i = 0; i < 310 && editor.getEqAutoPasses().isColourListening(); ++i)
        tick();
    // The loop allows 310 ticks of 33 ms, or 10.23 s, which is just past the limit. A pass still
    // listening here has overrun it.
    ASSERT_FALSE (editor.getEqAutoPasses().isColourListening());
    EXPECT_FALSE (eq.isAutoDetectListening());
    EXPECT_NEAR (plain (ParameterIds::eqColourWarmth), 0.325f, 1.0e-5f);
    EXPECT_TRUE (m.shows (EqAutoPasses::colourStartingPoint));

    tick();
    // The markers start at 1 when the result arrives, and the single tick after it has taken off
    // one step.
    EXPECT_NEAR (scope.getEqEditing().eqState.autoMarkerFade, 1.0f - EqAutoPasses::highlightDecay, 1.0e-6f);
    for (int i = 0; i < 70; ++i)
        tick();
    // In all 71 ticks, about 2.3 s, have passed since the result. The exact comparison needs the
    // fade to stop at 0 and not run below it.
    EXPECT_EQ (scope.getEqEditing().eqState.autoMarkerFade, 0.0f) << "about 2 s from 1 to 0";
}

TEST_F (EditorEqAuto, TheDeEsserStartListensToFreshInputAndTipsOnceOutsideMasterAuto)
{
    prepareAt (48000.0);
    scope.setMode (ScopePanel::ScopeMode::output);
    // Stands for older samples waiting in the ring. The start has to drop them, so that the pass
    // hears only input that arrives after it.
    scope.getSpectrum().ringCount = 100;

    deEsser.onAutoListenStarted();
    EXPECT_EQ (scope.getMode(), ScopePanel::ScopeMode::input);
    EXPECT_EQ (scope.getSpectrum().ringCount, 0);
    EXPECT_TRUE (m.shows (DeEsserAutoHooks::autoTip));

    // Hides the first tip, so a visible bubble after the second start could only be a new one.
    m.bubble().setVisible (false);
    deEsser.onAutoListenStarted();
    EXPECT_FALSE (m.bubble().isVisible()) << "once per editor";

    // The advanced tip still appears although the AUTO tip is used up, so the two are counted
    // separately.
    deEsser.onAdvancedChanged (true);
    EXPECT_TRUE (m.shows (DeEsserAutoHooks::advancedTip));
}

TEST_F (EditorEqAuto, UnderMasterAutoADeEsserPassWithoutReliableSibilanceSwitchesTheDeEsserOff)
{
    m.set (ParameterIds::deesserOn, 1.0f);
    auto& master = editor.getMasterAutoRecord();
    // Created after the parameter is set, so the count begins with what the hooks do.
    GestureCounter gestures (m.f.processor);

    deEsser.onAutoListenFinished (false); // outside Master AUTO the panel speaks for itself
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_FALSE (master.masterDeEsserDone);

    master.masterAutoActive = true;
    m.bubble().setVisible (false); // the parameter's own tip
    deEsser.onAutoListenStarted();
    EXPECT_FALSE (m.bubble().isVisible()) << "no tip under Master AUTO";
    deEsser.onAutoListenFinished (false);
    EXPECT_EQ (plain (ParameterIds::deesserOn), 0.0f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
    // The pass counts as done even though it failed, because switching the de-esser off is its
    // result. Dynamics and Tape record a failed pass as not done.
    EXPECT_TRUE (master.masterDeEsserDone);

    // A pass that was reliable once keeps the de-esser on for the rest of the run.
    m.set (ParameterIds::deesserOn, 1.0f);
    master.masterDeEsserConfident = true;
    deEsser.onAutoListenFinished (false);
    EXPECT_EQ (plain (ParameterIds::deesserOn), 1.0f);
}

TEST_F (EditorEqAuto, TheTickKeepsTheDeEsserCaptureAtTheRateAndShowsTheChainsReadings)
{
    // The capture is 12 s long at 48 kHz but 6 s at 192 kHz, so its size does not simply grow with
    // the rate: 12 s there would take 2304000 samples.
    for (const auto& [rate, size] : { std::pair { 48000.0, 576000 }, std::pair { 192000.0, 1152000 } })
    {
        prepareAt (rate);
        tick();
        deEsser.drainAnalysisAudio();
        EXPECT_EQ (deEsser.analysisSampleRate(), rate);
        EXPECT_EQ (deEsser.rollingCapture().size(), size) << rate;
    }

    m.set (ParameterIds::deesserOn, 1.0f);
    // Both cores get the same readings, so the test does not depend on which of them the tick
    // reads.
    for (auto* core : { &m.f.processor.engine.router.liveCore, &m.f.processor.engine.router.postCore })
        core->deesserDisplay.store (-6.0f, 0.4f, 7000.0f);
    deEsser.requestAutoAnalyze();
    tick();
    const auto& overlays = scope.getOverlayAnimation();
    EXPECT_TRUE (overlays.deEsserView.on);
    EXPECT_TRUE (overlays.deEsserView.analysing);
    EXPECT_EQ (overlays.deEsserView.grDb, -6.0f);
    EXPECT_EQ (overlays.deEsserView.detector, 0.4f);
    // The frequency is compared with the parameter, while gain reduction and detector are compared
    // with the readings stored above.
    EXPECT_EQ (overlays.deEsserView.freqHz, plain (ParameterIds::deesserFreqHz));
    EXPECT_DOUBLE_EQ (overlays.deEsserStamp, m.f.clock.highResolutionMs() * 0.001);
}
