/*
 * Checks that the editor connects its panels, header and scope, and then drives a whole Master
 * AUTO run through those connections. The scope's callbacks are called directly in place of
 * clicks, and the run advances with the editor's tick on a clock moved by hand. Arming changes
 * parameters and the processor's level trim. Both a revert and closing the editor mid-run must
 * bring the earlier values back, so the tests set recognisable values before arming. The processor
 * outlives the editor, which is why its state can still be read afterwards.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "ui/displays/scope/ScopePanelMasterAutoButton.h"
#include "ui/editor/EditorFixture.h"
#include "ui/sections/CleanSection.h"
#include "ui/sections/DeEsserSection.h"
#include "ui/sections/DynamicsSection.h"
#include "ui/sections/EqSection.h"
#include "ui/sections/InputSection.h"
#include "ui/sections/MicPreSection.h"
#include "ui/sections/OutputSection.h"
#include "ui/sections/TapeSection.h"

namespace
{
template <typename Panel>
Panel& panel (CorvaneAudioProcessorEditor& editor, int index)
{
    // The index must match the requested type; a mismatch throws std::bad_cast, so a reordering of
    // the panels shows up here at once.
    return dynamic_cast<Panel&> (editor.getPanel (index));
}

/** Ticks the editor until its Master AUTO run ends or `maxTicks` have run; the ticks run. */
int tickUntilMasterAutoEnds (EditorFixture& f, int maxTicks)
{
    int ticks = 0;
    // The state is checked before each tick, so an idle sequence returns 0. Reaching the cap is
    // not reported as a failure: the caller has to check isRunning itself.
    while (ticks < maxTicks && f.editor->getMasterAutoSequence().isRunning())
        ticks += f.clock.runTicks (*f.editor, 1);
    return ticks;
}
} // namespace

TEST (EditorMasterAuto, EveryCallbackOfTheWiringTableIsSetAfterConstruction)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& header = e.getHeaderBar();
    auto& scope = e.getScopeArea();
    auto& clean = panel<CleanSection> (e, 1);
    auto& eq = panel<EqSection> (e, 3);
    auto& input = panel<InputSection> (e, 0);
    auto& deEsser = panel<DeEsserSection> (e, 4);
    auto& tape = panel<TapeSection> (e, 6);
    auto& output = panel<OutputSection> (e, 7);

    // Each row stores whether a callback is set, so one run reports every missing connection by
    // its label instead of stopping at the first. The numbers skipped here, 30 to 39, 45, 46, 55
    // to 58, 64 and 65, belong to the two loops below. A new callback needs a row here or a place
    // in a loop.
    const std::pair<const char*, bool> rows[] = {
        { "1 tooltip anchor", dynamic_cast<CustomLookAndFeel&> (e.getLookAndFeel()).tooltipAnchor != nullptr },
        { "2 beat info", header.beatInfoProvider != nullptr },
        { "3 processing mode", header.onProcessingModeChanged != nullptr },
        { "4 quality", header.onQualityClicked != nullptr },
        { "5 channel mode", header.onChannelModeChanged != nullptr },
        { "6 settings", header.onSettingsClicked != nullptr },
        { "7 FX", header.onFxClicked != nullptr },
        { "8 Master AUTO arm", scope.onMasterAutoStart != nullptr },
        { "9 Master AUTO revert", scope.onMasterAutoRevert != nullptr },
        { "10 breath capture", clean.onBreathAnalyzeCapture != nullptr },
        { "11 breath reset", clean.onBreathReset != nullptr },
        { "12 breath media", clean.onBreathAnalyzeMedia != nullptr },
        { "13 Gate AUTO", clean.onGateAutoStart != nullptr },
        { "14 room capture", clean.onRoomAnalyzeCapture != nullptr },
        { "15 room reset", clean.onRoomReset != nullptr },
        { "16 room media", clean.onRoomAnalyzeMedia != nullptr },
        { "17 track name", clean.getTrackName != nullptr },
        { "18 room stop", clean.onRoomStop != nullptr },
        { "19 room suggestions", clean.onRoomApplySuggestions != nullptr },
        { "20 noise capture", clean.onNoiseAnalyzeCapture != nullptr },
        { "21 noise reset", clean.onNoiseReset != nullptr },
        { "22 noise media", clean.onNoiseAnalyzeMedia != nullptr },
        { "23 noise stop", clean.onNoiseStop != nullptr },
        { "24 noise suggestions", clean.onNoiseApplySuggestions != nullptr },
        { "25 click capture", clean.onClickAnalyzeCapture != nullptr },
        { "26 click reset", clean.onClickReset != nullptr },
        { "27 click media", clean.onClickAnalyzeMedia != nullptr },
        { "28 click stop", clean.onClickStop != nullptr },
        { "29 click suggestion", clean.onClickApplySuggestion != nullptr },
        { "40 EQ view changed", eq.onEqChanged != nullptr },
        { "40 Input filters changed", input.onFiltersChanged != nullptr },
        { "41 EQ cleanup AUTO", eq.onCleanupAutoRequested != nullptr },
        { "42 EQ tone AUTO", eq.onToneAutoRequested != nullptr },
        { "43 Colour AUTO", eq.onColourAutoRequested != nullptr },
        { "44 filter shortcut", input.onShortcutChosen != nullptr },
        { "47 node dragged", scope.onNodeDragged != nullptr },
        { "48 node reset", scope.onNodeReset != nullptr },
        { "49 band added", scope.onBandAdded != nullptr },
        { "50 band removed", scope.onBandRemoved != nullptr },
        { "51 node type", scope.onBandTypeChosen != nullptr },
        { "52 node Q", scope.onNodeQChanged != nullptr },
        { "53 tape overlay", tape.onTapeOverlayChanged != nullptr },
        { "54 tape LINK", tape.onLinkChanged != nullptr },
        { "59 De-Esser overlay", deEsser.onOverlayStateChanged != nullptr },
        { "60 De-Esser started", deEsser.onAutoListenStarted != nullptr },
        { "61 De-Esser finished", deEsser.onAutoListenFinished != nullptr },
        { "62 De-Esser advanced", deEsser.onAdvancedChanged != nullptr },
        { "63 Dynamics advanced", panel<DynamicsSection> (e, 5).onAdvancedChanged != nullptr },
        { "66 Output advanced", output.onAdvancedChanged != nullptr },
        { "67 Output trim cleared", output.onOutputAutoCleared != nullptr },
    };
    for (const auto& [row, set] : rows)
        EXPECT_TRUE (set) << row;

    // These two callbacks are shared by all eight panels, so they are checked by index without
    // casting to a particular section.
    for (int index = 0; index < 8; ++index)
    {
        auto& section = e.getPanel (index);
        EXPECT_NE (section.onScopeEvent, nullptr) << "30-37, panel " << index;
        EXPECT_NE (section.onSectionFocus, nullptr) << "38-39, panel " << index;
    }
    // The casts give the four different section types one common base, which the braced list
    // needs. The De-Esser is absent because its started and finished callbacks have rows of their
    // own above.
    for (auto* listening : { (ListeningSection*) &input, (ListeningSection*) &panel<MicPreSection> (e, 2),
                             (ListeningSection*) &panel<DynamicsSection> (e, 5), (ListeningSection*) &tape })
    {
        EXPECT_NE (listening->onAutoListenStarted, nullptr) << "45, 55, 57, 64: " << listening->getName();
        EXPECT_NE (listening->onAutoListenFinished, nullptr) << "46, 56, 58, 65: " << listening->getName();
    }
}

TEST (EditorMasterAuto, TheScopeButtonRunsMasterAutoOnTheTickAndRevertsIt)
{
    MascotFixture m;
    auto& f = m.f;
    auto& e = m.editor();
    auto& scope = e.getScopeArea();
    // Three values to recognise after the revert: a switch, a parameter in decibels, and the trim,
    // which is an atomic on the processor and not a parameter.
    m.set (ParameterIds::deesserOn, 1.0f);
    m.set (ParameterIds::limiterCeilingDb, -5.0f);
    f.processor.autoLevelTrim.store (0.6f);

    scope.onMasterAutoStart();
    EXPECT_TRUE (e.getMasterAutoSequence().isRunning());
    EXPECT_TRUE (scope.isMasterAutoWorking());
    // Progress starts slightly above zero at the arm, before any tick has run.
    EXPECT_FLOAT_EQ (scope.getMasterAutoProgress(), 0.01f);
    EXPECT_TRUE (m.shows (MasterAutoSequence::armedText));
    // Arming switches the De-Esser off although it was on, so finding it on again after the revert
    // proves a restore. Switches are stored as floats, hence the comparison with 0.5.
    EXPECT_LT (f.processor.parameters.getRawParameterValue (ParameterIds::deesserOn)->load(), 0.5f);
    EXPECT_TRUE (panel<InputSection> (e, 0).autoArmed());
    EXPECT_TRUE (panel<DeEsserSection> (e, 4).autoArmed()) << "a De-Esser pass at the arm";

    // Nothing plays: every pass hears too little, and the processor, never run, ends no match.
    const auto ticks = tickUntilMasterAutoEnds (f, 1300);
    EXPECT_FALSE (e.getMasterAutoSequence().isRunning());
    // The bound is 39 s plus one tick of 33 ms, because the end is noticed on a tick: 1182 ticks
    // make 39006 ms and pass, 1183 make 39039 ms and fail.
    EXPECT_LE (ticks * 33, 39033) << "the run ends by 39 s";
    EXPECT_FALSE (scope.isMasterAutoWorking());
    EXPECT_TRUE (scope.getMasterAutoButton().isRevertOffered());
    const auto end = m.bubble().getText();
    // The text is checked in pieces, since the full list of panels without a confident read is not
    // fixed here; input must come first and the gate must not be named.
    EXPECT_TRUE (end.startsWith ("Master AUTO finished the chain pass. Output matching may need another clean playback pass. No confident read for: input, "))
        << end;
    EXPECT_FALSE (end.contains ("gate"));
    EXPECT_TRUE (end.endsWith (MasterAutoSequence::revertSentence));
    EXPECT_LT (f.processor.parameters.getRawParameterValue (ParameterIds::outputAutoLevel)->load(), 0.5f) << "the unfinished match was switched off";

    // The trim is moved away from its starting value first. Otherwise a revert that ignored it
    // might still find 0.6 and pass.
    f.processor.autoLevelTrim.store (1.4f);
    scope.onMasterAutoRevert();
    EXPECT_FALSE (scope.getMasterAutoButton().isRevertOffered());
    EXPECT_GE (f.processor.parameters.getRawParameterValue (ParameterIds::deesserOn)->load(), 0.5f);
    // The ceiling passes through the 0 to 1 range on its way back, so a small tolerance replaces
    // an exact comparison.
    EXPECT_NEAR (f.processor.parameters.getRawParameterValue (ParameterIds::limiterCeilingDb)->load(), -5.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (f.processor.autoLevelTrim.load(), 0.6f);
    EXPECT_TRUE (m.shows (MasterAutoSequence::revertedText));
}

TEST (EditorMasterAuto, ClosingTheWindowMidRunPutsEverythingBackWithoutAWord)
{
    MascotFixture m;
    auto& f = m.f;
    m.set (ParameterIds::deesserOn, 1.0f);
    // One switch on and one off, so that a close which forced all switches to the same state could
    // not pass.
    m.set (ParameterIds::tapeOn, 0.0f);
    f.processor.autoLevelTrim.store (0.7f);
    m.editor().getScopeArea().onMasterAutoStart();
    // 280 ticks are 9240 ms. Within the first 8 s a line would be refused anyway, and the silence
    // checked below would prove nothing.
    f.clock.runTicks (*f.editor, 280); // past the 8 s that the arm's own lines keep further lines away
    ASSERT_TRUE (f.editor->getMasterAutoSequence().isRunning());
    // Stands in for a trim that changed during the run, so the final 0.7 has to be written back by
    // the closing editor.
    f.processor.autoLevelTrim.store (1.2f);

    // A copy of the random generator, taken just before closing. Picking a cat line draws from it,
    // so an unchanged generator shows that no line was picked.
    const auto chanceBefore = m.seeded;
    // Destroying the editor is the action under test: its destructor has to end the run and
    // restore the settings while the processor is still there.
    f.editor.reset();
    auto chanceAfter = m.seeded;
    // Drawing a number changes a generator, so both draws are made on copies. Equal next numbers
    // mean that nothing was drawn in between.
    auto untouched = chanceBefore;
    EXPECT_EQ (chanceAfter.nextInt(), untouched.nextInt()) << "no tip picked a line while the settings went back";
    EXPECT_GE (f.processor.parameters.getRawParameterValue (ParameterIds::deesserOn)->load(), 0.5f);
    EXPECT_LT (f.processor.parameters.getRawParameterValue (ParameterIds::tapeOn)->load(), 0.5f);
    EXPECT_FLOAT_EQ (f.processor.autoLevelTrim.load(), 0.7f);
}
