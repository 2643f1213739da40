/*
 * Works the whole plugin editor in a real desktop window, from its size on the display to the
 * panels, the scope, the bubble and the tooltips. A test typically prepares environment and
 * parameters, opens an EditorWindow on a processor, waits until it is shown, and then acts through
 * a PeerMouse, played audio or values on the meter bus. Parameters and meter bus are state that
 * processor and editor share, and the editor's tick carries changes from there to the panels.
 * Since that tick needs the message loop, results that depend on it are awaited with MessagePump.
 */
#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "parameters/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "support/PreparedProcessor.h"
#include "support/ScopedEnvironment.h"
#include "support/Signals.h"
#include "ui/common/UiClock.h"
#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeSpectrum.h"
#include "ui/rig/EditorWindow.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/PeerMouse.h"
#include "ui/rig/RealWindow.h"
#include "ui/sections/CleanSection.h"
#include "ui/sections/DeEsserSection.h"
#include "ui/sections/DynamicsSection.h"
#include "ui/sections/EqSection.h"
#include "ui/sections/InputSection.h"
#include "ui/sections/MicPreSection.h"
#include "ui/sections/OutputSection.h"
#include "ui/sections/TapeSection.h"

#include <algorithm>

using RealWindowEditor = RealWindowTest;

namespace
{
/** An editor that opens without the demo bubble and the screens' welcome. */
struct QuietEditorStart
{
    // A test declares this ahead of its processor and window, so reverse destruction keeps the
    // settings in force until both are gone.
    ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
};

/** Sets a parameter as the host does. */
void hostSets (CorvaneAudioProcessor& processor, const char* id, float plainValue)
{
    auto& parameter = *processor.parameters.getParameter (id);
    // setValueNotifyingHost takes the normalised range 0 to 1, so a plain value such as 0.12 for
    // tapeWow has to be converted first.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
}

/** Plays a 220 Hz voice-like tone with its harmonics through the processor for that long, three blocks between the
    message thread's work, calling `everyPump (seconds played)` before each turn of the message loop. */
template <typename EveryPump>
void playVoiceLikeTone (PreparedProcessor& processor, double durationMs, EveryPump&& everyPump)
{
    juce::AudioBuffer<float> block (2, 256);
    // Starts at zero for each call, so a second call begins the tone anew.
    juce::int64 sample = 0;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    while (juce::Time::getMillisecondCounterHiRes() - start < durationMs)
    {
        // The step moves the position on by a block, so the phase computed below runs through
        // block borders without a jump.
        for (int b = 0; b < 3; ++b, sample += 256)
        {
            for (int i = 0; i < 256; ++i)
            {
                const auto t = (double) (sample + i) / processor.sampleRate;
                float x = 0.0f;
                // Six harmonics weighted 1/h add up to at most 0.3 * 2.45 = 0.735, which stays
                // below full scale.
                for (int h = 1; h <= 6; ++h)
                    x += 0.3f / (float) h * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * h * t);
                block.setSample (0, i, x);
                block.setSample (1, i, x);
            }
            processor.process (block);
        }
        // Passes audio time, not clock time: after the first turn it is 768 samples divided by the
        // sample rate.
        everyPump ((double) sample / processor.sampleRate);
        MessagePump::runFor (16);
    }
}
} // namespace

TEST_F (RealWindowEditor, TheEditorFitsTheRunnersDisplayAndIsSaved)
{
    // The displays the runner is started with (ctest: gui_real_windows and gui_real_windows_large).
    const struct
    {
        // Each row pairs a display size with the scale and pixel size expected there; 0.65 * 840 =
        // 546 and 0.65 * 1140 = 741.
        int displayWidth, displayHeight;
        float scale;
        int width, height;
        const char* screenshot;
    } cases[] = {
        { 1280, 800, 0.65f, 546, 741, "editor_window_0.65" }, // (800 - 112) / 1140 = 0.60, raised to 0.65
        { 1400, 1300, 1.0f, 840, 1140, "editor_window_1.0" }, // (1300 - 112) / 1140 = 1.04, at most 1
    };
    const auto displayArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    const auto* c = std::find_if (std::begin (cases), std::end (cases), [displayArea] (const auto& row)
                                  { return row.displayWidth == displayArea.getWidth() && row.displayHeight == displayArea.getHeight(); });
    // Without a matching row find_if returns the end, which must not be dereferenced, so the test
    // stops here. A runner with another display size needs a row of its own.
    ASSERT_NE (c, std::end (cases)) << "no case for a display of " << displayArea.toString();

    CorvaneAudioProcessor processor;
    EditorWindow opened (processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;

    EXPECT_FLOAT_EQ (editor.getAppliedScale(), c->scale);
    EXPECT_EQ (editor.getScreenBounds().getWidth(), c->width);
    EXPECT_EQ (editor.getScreenBounds().getHeight(), c->height);
    EXPECT_FALSE (saveScreenshot (c->screenshot) == juce::File());
}

// Closes the editor ten times after waiting for it to be shown and ten times straight after its
// construction, on one processor that outlives them.
TEST_F (RealWindowEditor, OpeningAndClosingTwentyTimes)
{
    CorvaneAudioProcessor processor;
    // Counted before the first window, so a desktop component left behind by a closed editor shows
    // up as a difference at the end.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        auto opened = std::make_unique<EditorWindow> (processor);
        if (cycle % 2 == 0)
            EXPECT_TRUE (opened->window.waitUntilShown()) << cycle;
        opened.reset(); // odd cycles: closed before its posted work ran
    }
    // Work posted by the closed editors gets its turn here, when their windows are gone already;
    // it must not touch them.
    MessagePump::runFor (200);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
}

TEST_F (RealWindowEditor, TheScopeShowsTheSpectrumOfWhatPlays)
{
    const QuietEditorStart quiet;
    PreparedProcessor processor (256);
    EditorWindow opened (*processor.processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;

    playVoiceLikeTone (processor, 3000.0, [] (double) {});
    // More than 30 updates in 3 seconds asks for just over ten a second, which leaves room for a
    // slow machine.
    EXPECT_GT (editor.getScopeArea().getSpectrum().getUpdateCount(), 30u) << "the scope drew the spectrum";
    EXPECT_FALSE (saveScreenshot ("editor_scope_window") == juce::File());
}

TEST_F (RealWindowEditor, TheScopeShowsTheDynamicsStagesAtWork)
{
    const QuietEditorStart quiet;
    PreparedProcessor processor (256);
    EditorWindow opened (*processor.processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;

    // Both stages on, their readings on the meter bus after each turn of blocks pressing the tone in syllables, and
    // the panel's touch: the editor's tick makes the Dynamics view of them.
    processor.set (ParameterIds::dynamicsOn, 1.0f);
    processor.set (ParameterIds::peak, 0.6f);
    processor.set (ParameterIds::level, 0.5f);
    auto& scope = editor.getScopeArea();
    auto& bus = processor->meterBus;
    playVoiceLikeTone (processor, 3000.0, [&] (double seconds)
                       {
                           // Makes 2.2 syllables a second: at 0 s the value is 0 and the total
                           // reduction -2 dB; at 0.227 s it is 1, with peak -7, level -3.5, total
                           // -10.5 and input -6 dB.
                           const auto syllable = (float) std::pow (std::sin (juce::MathConstants<double>::pi * 2.2 * seconds), 2.0);
                           // The processor has just run its blocks, so these values replace
                           // whatever it reported before the message loop lets the editor read
                           // them.
                           bus.dynPeakReductionDb = -7.0f * syllable;
                           bus.dynLevelReductionDb = -(2.0f + 1.5f * syllable);
                           bus.dynTotalReductionDb = bus.dynPeakReductionDb + bus.dynLevelReductionDb;
                           bus.dynInputDb = -14.0f + 8.0f * syllable;
                           auto& o = scope.getOverlayAnimation();
                           o.focusSection = SectionID::dynamics;
                           // Renewed on each turn, in seconds of the UI clock, so that the touch
                           // does not age while the tone plays.
                           o.focusSectionTime = UiClock::current().highResolutionMs() * 0.001; });
    const auto& history = scope.getDynamicsHistory();
    // The bus carries reductions as negative decibels, while the history is expected to hold
    // positive amounts.
    EXPECT_GT (history.dynTotalGrSmooth, 0.5f);
    // Looks for the highest entry of the ring, because the last one may fall between two
    // syllables, where the reduction is small.
    EXPECT_GT (*std::max_element (history.dynamicsHistory[ScopeDynamicsHistory::totalRing].begin(), history.dynamicsHistory[ScopeDynamicsHistory::totalRing].end()), 0.2f)
        << "the scope recorded the reductions";
    EXPECT_FALSE (saveScreenshot ("editor_scope_dynamics") == juce::File());
}

TEST_F (RealWindowEditor, TurningADeEsserKnobShowsItsBandOverThePlayingVoiceThenTheReadoutGoes)
{
    const QuietEditorStart quiet;
    PreparedProcessor processor (256);
    EditorWindow opened (*processor.processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    playVoiceLikeTone (processor, 700.0, [] (double) {});

    // The panel's reports go to the scope as the editor forwards them.
    auto& deEsser = dynamic_cast<DeEsserSection&> (editor.getPanel ((int) SectionID::deEsser));
    auto& scope = editor.getScopeArea();
    // Wires the report only where the editor has not done so; an existing callback stays as it is.
    if (deEsser.onScopeEvent == nullptr)
        deEsser.onScopeEvent = [&scope] (const ScopeFeed::FocusEvent& report)
        { scope.setFocus (report); };
    // Synchronous, so the report has reached the scope by the time the next line asks for the
    // focus.
    deEsser.getKnob (DeEsserSection::Knob::frequency).setValue (5200.0, juce::sendNotificationSync);
    ASSERT_TRUE (scope.getFocus().has_value());
    EXPECT_EQ (scope.getFocus()->kind, ScopeFeed::frequencyBand);
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return scope.getFocusAlpha() > 0.8f; },
                                        1000))
        << "the readout is up while the report is fresh";
    EXPECT_FALSE (saveScreenshot ("editor_scope_focus_readout") == juce::File());

    // No further report comes in, so the focus has to fade and clear by itself within 3 seconds.
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return ! scope.getFocus().has_value(); },
                                        3000))
        << "dropped once faded out";
}

TEST_F (RealWindowEditor, TheWelcomeBubbleThenAHoverTooltipAtTheLogoOnceItHasGoneWhichAWheelTurnPutsAway)
{
    ScopedEnvironment noDemo ("CV_DEMO_CAT_BUBBLE", std::nullopt);
    ScopedEnvironment boot ("CV_SCREEN_BOOT", std::nullopt);
    ManualUiClock clock { 100000.0 }; // the bubble and the suppression wait for the test, not for the seconds
    CorvaneAudioProcessor processor;
    EditorWindow opened (processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    auto& bubble = editor.getCatBubble();
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return bubble.isVisible(); }));
    MessagePump::runFor (150);
    EXPECT_EQ (bubble.getText(),
               "Welcome to Corvane: a voice-first chain for cleanup, tone, dynamics, tape, tuning, and produced vocal space.");
    // While the welcome bubble is up there is no tooltip window yet, which is why the code below
    // waits for one before it hovers.
    EXPECT_EQ (editor.getTooltipWindow(), nullptr);
    EXPECT_FALSE (saveScreenshot ("editor_welcome_bubble") == juce::File());

    // The UI clock moves when the test tells it to; the added timer interval carries it one tick
    // beyond the 9 seconds.
    clock.advance (9000.0 + CorvaneAudioProcessorEditor::timerIntervalMs);
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return editor.getTooltipWindow() != nullptr && ! bubble.isVisible(); }));
    PeerMouse mouse (editor);
    auto& gear = editor.getHeaderBar().getGearButton();
    mouse.moveTo (gear);
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return editor.getTooltipWindow()->isVisible(); },
                                        3000));
    MessagePump::runFor (150);
    const auto tip = editor.getTooltipWindow()->getBounds();
    // logoArea is in the header bar's coordinates and is converted to the editor's before it is
    // compared with the tip.
    const auto logo = editor.getLocalArea (&editor.getHeaderBar(), editor.getHeaderBar().logoArea);
    // The target is the middle of the logo plus a tenth of its width. A logo 100 wide at x = 20
    // gives 80, so the tip's left edge may lie between 22 and 102.
    EXPECT_LT (std::abs (tip.getX() + 18 - (logo.getX() + logo.getWidth() / 2 + logo.getWidth() / 10)), 40)
        << "the tip hangs from the logo mark, not beside the mouse";
    EXPECT_FALSE (saveScreenshot ("editor_hover_tooltip") == juce::File());

    mouse.turnWheel (gear, 0.1f);
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return ! editor.getTooltipWindow()->isVisible(); },
                                        1000));
}

TEST_F (RealWindowEditor, TheInputPanelsLedSwitchesTheSectionAndTheEditorShowsEverySwitch)
{
    const QuietEditorStart quiet;
    CorvaneAudioProcessor processor;
    EditorWindow opened (processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    // The panel is fetched by index here; if another section stood at that index, the cast to a
    // reference would throw and fail the test.
    auto& input = dynamic_cast<InputSection&> (editor.getPanel (0));
    auto& enabled = *processor.parameters.getParameter (ParameterIds::inputEnabled);
    // The gain knob stands for the panel's controls; its enabled state follows the paint, so it is
    // polled and not read right after a click.
    const auto greyed = [&input]
    { return ! input.getKnob (InputSection::Knob::gain).isEnabled(); };
    EXPECT_FALSE (saveScreenshot ("editor_input_panel") == juce::File());

    // The LED switches the section off; the editor's tick repaints the panel, whose paint greys its controls but
    // the AUTO chip.
    PeerMouse mouse (editor);
    // The LED is clicked 18 pixels in from the right edge and 19 down; in a panel 300 wide that is
    // the point (282, 19).
    mouse.moveTo (input, juce::Point<float> ((float) input.getWidth() - 18.0f, 19.0f));
    mouse.press();
    mouse.release();
    // The parameter has to change as soon as the button is released, whereas the greying needs a
    // repaint and is awaited.
    EXPECT_EQ (enabled.getValue(), 0.0f);
    ASSERT_TRUE (MessagePump::runUntil (greyed));
    EXPECT_TRUE (input.getAutoChip().isEnabled());
    EXPECT_FALSE (saveScreenshot ("editor_input_panel_off") == juce::File());

    // The host switches it back on: the tick repaints the panel again.
    enabled.setValueNotifyingHost (1.0f);
    EXPECT_TRUE (MessagePump::runUntil ([&greyed]
                                        { return ! greyed(); }));
}

TEST_F (RealWindowEditor, TheCleanPanelsLedShowsTheLockOfItsTool)
{
    const QuietEditorStart quiet;
    CorvaneAudioProcessor processor;
    hostSets (processor, ParameterIds::cleanModeView, 1.0f); // Deroom, without a room map
    EditorWindow opened (processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    auto& clean = dynamic_cast<CleanSection&> (editor.getPanel (1));
    ASSERT_FALSE (clean.isToolLocked()) << "switched off: nothing is locked";

    // The LED switches the section on: the Deroom knobs wait for their analysis under the RUN AUTO veil.
    PeerMouse mouse (editor);
    mouse.moveTo (clean, juce::Point<float> ((float) clean.getWidth() - 18.0f, 19.0f));
    mouse.press();
    mouse.release();
    ASSERT_TRUE (MessagePump::runUntil ([&clean]
                                        { return clean.isToolLocked(); }));
    EXPECT_FALSE (clean.getKnob (CleanTool::deroom, 0)->isEnabled());
    EXPECT_FALSE (saveScreenshot ("editor_clean_run_auto") == juce::File());

    // LIVE with Denoise: the POST badge and the POST ONLY veil.
    hostSets (processor, ParameterIds::mode, 0.0f);
    hostSets (processor, ParameterIds::cleanModeView, 2.0f);
    ASSERT_TRUE (MessagePump::runUntil ([&clean]
                                        { return clean.getPostBadge().isVisible(); }));
    EXPECT_FALSE (saveScreenshot ("editor_clean_post_only") == juce::File());
}

TEST_F (RealWindowEditor, TheCleanPanelsAutoChipStartsTheAnalysisOfThePlayedCapture)
{
    const QuietEditorStart quiet;
    CorvaneAudioProcessor processor;
    // Prepared by hand with blocks of 480 samples, 10 ms at 48 kHz; the chunks below have the same
    // size.
    processor.setPlayConfigDetails (2, 2, 48000.0, 480);
    processor.prepareToPlay (48000.0, 480);
    for (const auto& [id, value] : { std::pair { ParameterIds::cleanOn, 1.0f }, std::pair { ParameterIds::mode, 1.0f }, std::pair { ParameterIds::cleanModeView, 4.0f } })
        hostSets (processor, id, value);
    processor.timerCallback(); // its tick hands the analyzers their capture, now that the Clean section is on
    // A long played capture, so that the De-Breath analysis is still under way when the window is looked at.
    const auto block = Signals::speechLikeBursts (2, 480, 48000.0, 5);
    // The same 10 ms block goes in 5000 times, each with its start position, which makes 50
    // seconds of capture.
    for (int64_t done = 0; done < 48000 * 50; done += 480)
        processor.breathAnalyzer.appendChunk (block.getReadPointer (0), block.getReadPointer (1), 480, done);

    EditorWindow opened (processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    auto& clean = dynamic_cast<CleanSection&> (editor.getPanel (1));

    PeerMouse mouse (editor);
    auto& chip = clean.getAutoChip (CleanTool::deBreath);
    mouse.moveTo (chip, chip.getLocalBounds().getCentre().toFloat());
    mouse.press();
    mouse.release();
    // The analyzer's state is atomic and is read directly, which shows that the pass has started
    // before the panel is asked.
    ASSERT_TRUE (MessagePump::runUntil ([&processor]
                                        { return processor.breathAnalyzer.state.load() == ZuvovIvez::AnalyzerState::Analysing; }));
    // The panel may have caught up already; the message loop is pumped further only if it has not.
    EXPECT_TRUE (clean.isToolAnalysing() || MessagePump::runUntil ([&clean]
                                                                   { return clean.isToolAnalysing(); }));
    EXPECT_EQ (editor.getCatBubble().getText(), CleanAnalysisActions::startTipText);
    MessagePump::runFor (150); // the veil's repaint
    EXPECT_FALSE (saveScreenshot ("editor_clean_analysing") == juce::File());
    // Ends the pass that the long capture keeps under way, before the window and the processor go.
    processor.stopAnalysis (TrackAnalysisKind::breath);
}

TEST_F (RealWindowEditor, TheMicPrePanelComesAliveAtItsLedAndItsDriveKnobTurnsUnderTheMouse)
{
    const QuietEditorStart quiet;
    CorvaneAudioProcessor processor;
    auto& drive = *processor.parameters.getParameter (ParameterIds::micPreDrive);
    drive.setValueNotifyingHost (drive.convertTo0to1 (0.3f));
    EditorWindow opened (processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    auto& micPre = dynamic_cast<MicPreSection&> (editor.getPanel (2));
    auto& knob = micPre.getKnob (MicPreSection::Knob::drive);
    EXPECT_FALSE (knob.isEnabled()) << "the section starts switched off";
    EXPECT_FALSE (saveScreenshot ("editor_mic_pre_off") == juce::File());

    PeerMouse mouse (editor);
    mouse.moveTo (micPre, juce::Point<float> ((float) micPre.getWidth() - 18.0f, 19.0f));
    mouse.press();
    mouse.release();
    ASSERT_TRUE (MessagePump::runUntil ([&knob]
                                        { return knob.isEnabled(); }));

    // Taken after the section came on and before the press, so the difference comes from the drag
    // alone.
    const auto before = drive.getValue();
    mouse.moveTo (knob);
    mouse.press();
    // Moves 30 pixels up with the button still held; y grows downwards, hence the negative offset.
    mouse.moveTo (knob, knob.getLocalBounds().getCentre().toFloat().translated (0.0f, -30.0f));
    mouse.release();
    EXPECT_GT (drive.getValue(), before);
    MessagePump::runFor (100);
    EXPECT_FALSE (saveScreenshot ("editor_mic_pre_on") == juce::File());
}

TEST_F (RealWindowEditor, TheTapePanelsAdvancedViewAndLinkByTheMouse)
{
    const QuietEditorStart quiet;
    CorvaneAudioProcessor processor;
    // Both are set before the window opens, so the editor starts with the section on and a WOW
    // value for LINK to copy.
    hostSets (processor, ParameterIds::tapeOn, 1.0f);
    hostSets (processor, ParameterIds::tapeWow, 0.12f);
    EditorWindow opened (processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    auto& tape = dynamic_cast<TapeSection&> (editor.getPanel (6));
    ASSERT_FALSE (tape.isAdvancedOpen());
    EXPECT_FALSE (tape.getLinkChip().isShowing());

    // ADV opens the advanced view with LINK; LINK copies WOW into FLUTTER.
    PeerMouse mouse (editor);
    // A click takes three steps, aimed at the middle of the target in its own coordinates.
    const auto clickOn = [&mouse] (juce::Component& target)
    {
        mouse.moveTo (target, target.getLocalBounds().getCentre().toFloat());
        mouse.press();
        mouse.release();
    };
    clickOn (tape.getAdvancedChip());
    // The LINK chip exists but is not showing until the view opens, so the click on it has to wait
    // for both.
    ASSERT_TRUE (MessagePump::runUntil ([&tape]
                                        { return tape.isAdvancedOpen() && tape.getLinkChip().isShowing(); }));
    EXPECT_EQ (processor.parameters.getRawParameterValue (ParameterIds::tapeAdvOpen)->load(), 1.0f);
    clickOn (tape.getLinkChip());
    ASSERT_TRUE (MessagePump::runUntil ([&tape]
                                        { return tape.isLinked(); }));
    // Nothing in the test writes tapeVibe itself, so 0.12 there is the WOW value LINK copied; the
    // tolerance allows for rounding in the conversion to 0 to 1 and back.
    EXPECT_NEAR (processor.parameters.getRawParameterValue (ParameterIds::tapeVibe)->load(), 0.12f, 1.0e-6f);
    MessagePump::runFor (100);
    EXPECT_FALSE (saveScreenshot ("editor_tape_advanced_linked") == juce::File());
}

TEST_F (RealWindowEditor, TheDeEsserPanelOpensItsAdvancedViewAndListensToTheInput)
{
    ScopedEnvironment noDemo ("CV_DEMO_CAT_BUBBLE", std::nullopt);
    ScopedEnvironment noWelcome ("CV_SCREEN_BOOT", "0");
    CorvaneAudioProcessor processor;
    processor.parameters.getParameter (ParameterIds::deesserOn)->setValueNotifyingHost (1.0f);
    EditorWindow opened (processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    auto& deEsser = dynamic_cast<DeEsserSection&> (editor.getPanel (4));

    // ADV opens the advanced view's five lanes.
    PeerMouse mouse (editor);
    mouse.moveTo (deEsser.getAdvChip());
    mouse.press();
    mouse.release();
    ASSERT_TRUE (MessagePump::runUntil ([&deEsser]
                                        { return deEsser.isAdvancedOpen(); }));
    EXPECT_EQ (processor.parameters.getParameter (ParameterIds::deesserAdvOpen)->getValue(), 1.0f);
    EXPECT_TRUE (deEsser.getKnob (DeEsserSection::Knob::release).isShowing());
    EXPECT_FALSE (saveScreenshot ("editor_deesser_advanced") == juce::File());

    // AUTO listens to what the audio thread puts in the analysis FIFO: a voice at -20 dBFS counts as voice.
    mouse.moveTo (deEsser.getAutoChip());
    mouse.press();
    mouse.release();
    ASSERT_TRUE (MessagePump::runUntil ([&deEsser]
                                        { return deEsser.autoArmed(); }));
    // No blocks are processed in this test, so the test is the one that fills the FIFO, in place
    // of the audio thread.
    auto& fifo = processor.editorContext().fifos.deesserInput;
    std::vector<float> voice (1024);
    // Counts over all pushes, so the sine goes on from one buffer to the next.
    int pushed = 0;
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        {
                                            // A sine of amplitude 0.14 has an RMS of 0.14 / 1.414
                                            // = 0.099, about -20 dBFS. The condition is also the
                                            // feeder: each time it is asked, 1024 more samples go
                                            // in, and the listening gets on.
                                            for (auto& sample : voice)
                                                sample = 0.14f * std::sin (0.2f * (float) pushed++);
                                            fifo.push (voice.data(), (int) voice.size());
                                            return deEsser.getAutoChip().progress > 0.2f; },
                                        5000));
    EXPECT_GT (deEsser.analysisLevel(), 0.05f);
    EXPECT_FALSE (saveScreenshot ("editor_deesser_listening") == juce::File());
}

TEST_F (RealWindowEditor, TheDynamicsPanelsStageOrderAndAdvancedViewUnderTheMouse)
{
    const QuietEditorStart quiet;
    CorvaneAudioProcessor processor;
    hostSets (processor, ParameterIds::dynamicsOn, 1.0f);
    EditorWindow opened (processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    auto& dynamics = dynamic_cast<DynamicsSection&> (editor.getPanel (5));

    // The arrow turns from Peak first to Level first.
    PeerMouse mouse (editor);
    // Peak first is the state at the start, so one click has to bring the parameter to 0, and by
    // the time click returns, as the next line does not wait.
    mouse.click (dynamics.getFlowButton());
    EXPECT_EQ (processor.parameters.getParameter (ParameterIds::dynPeakFirst)->getValue(), 0.0f);
    // With the mouse outside and 100 ms for repaints, the screenshot does not depend on hovering.
    mouse.leaveWindow();
    MessagePump::runFor (100);
    EXPECT_FALSE (saveScreenshot ("editor_dynamics_level_first") == juce::File());

    mouse.click (dynamics.getAdvChip());
    EXPECT_TRUE (dynamics.isAdvancedOpen());
    EXPECT_EQ (processor.parameters.getParameter (ParameterIds::dynAdvOpen)->getValue(), 1.0f);
    EXPECT_TRUE (dynamics.getKnob (DynamicsSection::Knob::peakRatio).isShowing());
    mouse.leaveWindow();
    MessagePump::runFor (100);
    EXPECT_FALSE (saveScreenshot ("editor_dynamics_advanced") == juce::File());
}

TEST_F (RealWindowEditor, TheOutputPanelsMeterShowsAReductionAndAdvGivesItsPlaceToTheLimiterKnobs)
{
    const QuietEditorStart quiet;
    CorvaneAudioProcessor processor;
    EditorWindow opened (processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    auto& output = dynamic_cast<OutputSection&> (editor.getPanel (7));

    // The limiter taking 9 dB off, as the block callback reports it: the editor's tick feeds it to the panel and the
    // meter's own timer moves the column.
    processor.meterBus.limiterReductionDb.store (-9.0f);
    ASSERT_TRUE (MessagePump::runUntil ([&output]
                                        { return output.getMeter().getLevel() > 0.37f; }));
    EXPECT_FALSE (saveScreenshot ("editor_output_meter") == juce::File());

    PeerMouse mouse (editor);
    mouse.click (output.getAdvancedChip());
    ASSERT_TRUE (MessagePump::runUntil ([&output]
                                        { return output.isAdvancedOpen(); }));
    EXPECT_FALSE (output.getMeter().isVisible());
    EXPECT_TRUE (output.getKnob (OutputKnob::release).isShowing());
    mouse.leaveWindow();
    MessagePump::runFor (100);
    EXPECT_FALSE (saveScreenshot ("editor_output_advanced") == juce::File());
}

TEST_F (RealWindowEditor, TheEqPanelsAutoChipStaysLitWhileItsPassListens)
{
    ScopedEnvironment noDemo ("CV_DEMO_CAT_BUBBLE", std::nullopt);
    ScopedEnvironment noWelcome ("CV_SCREEN_BOOT", "0");
    CorvaneAudioProcessor processor;
    for (const auto& [id, plainValue] : { std::pair { ParameterIds::eqMode, 1.0f }, std::pair { ParameterIds::mud, 0.4f }, std::pair { ParameterIds::box, 0.2f }, std::pair { ParameterIds::cleanupTune, -0.15f } })
    {
        auto& parameter = *processor.parameters.getParameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }
    EditorWindow opened (processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    auto& eq = dynamic_cast<EqSection&> (editor.getPanel (3));
    // In place of the editor's pass: an AUTO request starts listening at once.
    int requests = 0;
    // Replaces the editor's handler, so it has to come after the window was opened. It captures eq
    // and the counter by reference, and both must still exist when the chip is clicked.
    eq.onCleanupAutoRequested = [&eq, &requests]
    {
        ++requests;
        eq.setAutoDetectListening (true, "AUTO");
    };
    ASSERT_FALSE (eq.getKnob (EqKnob::mud).isEnabled()) << "the EQ starts switched off";

    // The LED switches the section on.
    PeerMouse mouse (editor);
    mouse.moveTo (eq, juce::Point<float> ((float) eq.getWidth() - 18.0f, 19.0f));
    mouse.press();
    mouse.release();
    ASSERT_TRUE (MessagePump::runUntil ([&eq]
                                        { return eq.getKnob (EqKnob::mud).isEnabled(); }));

    // AUTO asks for the Cleanup pass; a click while it listens leaves the chip lit and asks for nothing.
    auto& chip = eq.getAutoChip();
    // Click 0 raises the count to 1; click 1 arrives while listening and must leave it there, so
    // both rounds expect 1.
    for (int click = 0; click < 2; ++click)
    {
        mouse.moveTo (chip);
        mouse.press();
        mouse.release();
        MessagePump::runFor (100);
        EXPECT_EQ (requests, 1) << click;
        EXPECT_TRUE (chip.isHeldLit()) << click;
    }
    ASSERT_TRUE (MessagePump::runUntil ([&chip]
                                        { return chip.progress > 0.3f; }));
    EXPECT_FALSE (saveScreenshot ("editor_eq_cleanup_listening") == juce::File());

    // Ends the listening by hand, as the replaced handler started no pass that could finish by
    // itself.
    eq.setAutoDetectListening (false, "AUTO");
    MessagePump::runFor (100);
    EXPECT_FALSE (chip.isHeldLit());
    EXPECT_FALSE (saveScreenshot ("editor_eq_cleanup") == juce::File());
}
