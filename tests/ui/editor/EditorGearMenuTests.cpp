/*
 * Drives the gear menu without opening it: a test hands an item's id to handleGearMenuResult(), as
 * if the user had picked it, and checks the parameter, stored property, preset file or dialog
 * behind that item. Reading the item back through the fixture then shows whether its tick, text or
 * enabled state followed. Dialogs are recorded and answered by the test, so nothing waits for a
 * user, and an answer can be given late or after the editor is gone.
 */
#include <gtest/gtest.h>

#include "ui/editor/EditorActionFixture.h"

namespace
{
namespace Ids = GearMenuModel::Ids;
using Icon = EditorDialogs::Icon;
} // namespace

TEST (EditorGearMenu, OversamplingItemsWriteTheirChoiceInOneGestureEach)
{
    EditorActionFixture g;
    g.set (ParameterIds::mode, 0.0f);
    // In LIVE the tick shows what is in effect, not the held value. The parameter still says 2X,
    // so going back to POST moves the tick without a write to oversampling.
    EXPECT_TRUE (g.item (Ids::oversamplingOff).ticked) << "LIVE with 2X held";
    g.set (ParameterIds::mode, 1.0f);
    EXPECT_TRUE (g.item (Ids::oversampling2x).ticked) << "POST with 2X";
    // The mode changes above are not the menu's, so counting starts again here.
    g.gestures.clear();

    g.editor.handleGearMenuResult (Ids::oversamplingOff);
    EXPECT_EQ (g.plain (ParameterIds::oversampling), 0.0f);
    EXPECT_EQ (g.gestures.begun, 1);
    EXPECT_TRUE (g.item (Ids::oversamplingOff).ticked);

    g.editor.handleGearMenuResult (Ids::oversampling2x);
    EXPECT_EQ (g.plain (ParameterIds::oversampling), 1.0f);
    EXPECT_EQ (g.gestures.begun, 2);
    // As many gestures ended as begun, so none is left open in the host.
    EXPECT_EQ (g.gestures.ended, 2);
}

TEST (EditorGearMenu, DismissedAndPlaceholderResultsDoNothing)
{
    EditorActionFixture g;
    // The whole state is compared as XML, so a change to any parameter or stored property would
    // show.
    const auto before = g.f.processor.parameters.copyState().toXmlString();
    // JUCE's popup menu returns 0 when it is dismissed. The first user and first delete ids have
    // no preset behind them here, because this test writes none, so they must neither load nor ask
    // for confirmation.
    for (const int result : { 0, Ids::noUserPresets, Ids::noUserPresetsToDelete, Ids::firstUserPreset, Ids::firstDeletePreset, 199 })
        g.editor.handleGearMenuResult (result);
    EXPECT_EQ (g.f.processor.parameters.copyState().toXmlString(), before);
    EXPECT_EQ (g.gestures.begun, 0);
    EXPECT_TRUE (g.dialogs.confirmations.empty());
}

TEST (EditorGearMenu, ResetMetersRaisesTheRequest)
{
    EditorActionFixture g;
    // Checked first, so that finding the flag raised afterwards says something about the menu
    // item.
    ASSERT_FALSE (g.f.processor.meters.resetRequested.load());
    g.editor.handleGearMenuResult (Ids::resetMeters);
    EXPECT_TRUE (g.f.processor.meters.resetRequested.load());
}

TEST (EditorGearMenu, TheTooltipPreferenceIsStoredAndTheWindowFollowsIt)
{
    EditorActionFixture g;
    // The window exists only while tooltips are shown, so a null pointer is how these tests see
    // that they are off.
    ASSERT_NE (g.editor.getTooltipWindow(), nullptr);

    g.editor.handleGearMenuResult (Ids::showTooltips);
    EXPECT_EQ ((int) g.f.processor.parameters.state.getProperty ("tooltipsEnabled"), 0);
    EXPECT_EQ (g.editor.getTooltipWindow(), nullptr);
    EXPECT_FALSE (g.item (Ids::showTooltips).ticked);
    // The editor's tick also looks after the tooltip window, so a few ticks are run to show that
    // it does not create the window again against the stored preference.
    g.f.clock.runTicks (g.editor, 5);
    EXPECT_EQ (g.editor.getTooltipWindow(), nullptr) << "the tick keeps it away";

    g.editor.handleGearMenuResult (Ids::showTooltips);
    EXPECT_EQ ((int) g.f.processor.parameters.state.getProperty ("tooltipsEnabled"), 1);
    EXPECT_NE (g.editor.getTooltipWindow(), nullptr);
    EXPECT_TRUE (g.item (Ids::showTooltips).ticked);
}

TEST (EditorGearMenu, CatCommentsOffIsStoredAndBringsTheTooltipsBackAtOnce)
{
    EditorActionFixture g;
    // Suppression removes the window at once and is set to last 5000 ms. The clock is not advanced
    // in this test, so the window can only come back because cat comments were switched off, not
    // because the time ran out.
    g.editor.suppressHoverTooltipsUntil (g.f.clock.highResolutionMs() + 5000.0);
    ASSERT_EQ (g.editor.getTooltipWindow(), nullptr);

    g.editor.handleGearMenuResult (Ids::catComments);
    EXPECT_FALSE (g.editor.areCatCommentsEnabled());
    EXPECT_EQ ((int) g.f.processor.parameters.state.getProperty ("catCommentsEnabled"), 0);
    EXPECT_NE (g.editor.getTooltipWindow(), nullptr);
    EXPECT_FALSE (g.item (Ids::catComments).ticked);

    g.editor.handleGearMenuResult (Ids::catComments);
    EXPECT_EQ ((int) g.f.processor.parameters.state.getProperty ("catCommentsEnabled"), 1);
}

TEST (EditorGearMenu, CatCommentsOffFadesAShowingBubbleOnItsNextTick)
{
    EditorActionFixture g;
    // A showing bubble keeps the tooltip window away, as the second assertion confirms. It was
    // asked to stay for 7000 ms, so the early fade below comes from the menu choice.
    g.editor.showCatBubble ("AUTO result", 7000);
    ASSERT_TRUE (g.bubble().isVisible());
    ASSERT_EQ (g.editor.getTooltipWindow(), nullptr);

    g.editor.handleGearMenuResult (Ids::catComments);
    EXPECT_NE (g.editor.getTooltipWindow(), nullptr) << "tooltips come back at once";
    g.f.clock.runTicks (g.bubble(), 1);
    EXPECT_LT (g.bubble().getFadeAlpha(), 1.0f) << "fading from the next tick";
    // The count that comes back has to be below the 30 ticks allowed, so the fade must finish by
    // itself within them.
    EXPECT_LT (g.f.clock.runTicks (g.bubble(), 30), 30);
    EXPECT_FALSE (g.bubble().isVisible());
}

TEST (EditorGearMenu, ThePreferencesAreReadWhenTheEditorOpens)
{
    EditorActionFixture g;
    g.f.processor.parameters.state.setProperty ("catCommentsEnabled", 0, nullptr);
    // open() builds a second editor and the assignment then destroys the first, so from here on
    // the test goes through g.f.editor. The tooltip preference was left alone and reads as on.
    g.f.open();
    EXPECT_FALSE (g.f.editor->areCatCommentsEnabled());
    EXPECT_TRUE (g.f.editor->areTooltipsEnabled());
}

TEST (EditorGearMenu, StoreAndSwapThroughTheMenu)
{
    EditorActionFixture g;
    // Swap needs both slots filled: it stays disabled with none stored and with only A stored, and
    // is enabled once B is stored too.
    EXPECT_FALSE (g.item (Ids::swap).enabled);

    g.set (ParameterIds::outputGainDb, -3.0f);
    g.editor.handleGearMenuResult (Ids::storeA);
    EXPECT_EQ (g.item (Ids::swap).text, "Swap to B");
    EXPECT_FALSE (g.item (Ids::swap).enabled);

    // Slot A now holds -3 dB and slot B gets 5 dB. Storing also makes that slot the current one,
    // so the item offers the other: after B it reads "Swap to A", the first swap brings back -3
    // and the second 5.
    g.set (ParameterIds::outputGainDb, 5.0f);
    g.editor.handleGearMenuResult (Ids::storeB);
    EXPECT_EQ (g.item (Ids::swap).text, "Swap to A");
    EXPECT_TRUE (g.item (Ids::swap).enabled);

    g.editor.handleGearMenuResult (Ids::swap);
    EXPECT_FLOAT_EQ (g.plain (ParameterIds::outputGainDb), -3.0f);
    EXPECT_EQ (g.item (Ids::swap).text, "Swap to B");
    g.editor.handleGearMenuResult (Ids::swap);
    EXPECT_FLOAT_EQ (g.plain (ParameterIds::outputGainDb), 5.0f);
}

TEST (EditorGearMenu, ResetToDefaultsAndFactoryPresets)
{
    EditorActionFixture g;
    const auto& factory = g.f.processor.presetManager.getFactoryPresets();
    // Asserted because factory[1] is read next. Using the second preset and not the first shows
    // that the offset from firstFactoryPreset picks the entry.
    ASSERT_GE (factory.size(), 2u);
    EXPECT_EQ (g.item (Ids::firstFactoryPreset + 1).text, factory[1].name);
    g.editor.handleGearMenuResult (Ids::firstFactoryPreset + 1);
    EXPECT_EQ (g.f.processor.presetManager.getCurrentPresetName(), factory[1].name);

    g.set (ParameterIds::outputGainDb, 7.0f);
    // This flag is set directly on the processor and not through a parameter, so the test checks
    // that a reset clears it along with the gain.
    g.f.processor.gainBypass.store (true);
    g.editor.handleGearMenuResult (Ids::resetToDefaults);
    EXPECT_FLOAT_EQ (g.plain (ParameterIds::outputGainDb), 0.0f);
    EXPECT_FALSE (g.f.processor.gainBypass.load());
}

TEST (EditorGearMenu, UserPresetsActOnTheFilesTheMenuListed)
{
    EditorActionFixture g;
    g.writePreset ("a:b", -6.0f);
    g.writePreset ("a_b", -2.0f);
    // "a:b" is entry 0 and "a_b" entry 1, in the load items and in the delete items alike.
    EXPECT_EQ (g.item (Ids::firstUserPreset).text, "a:b");
    EXPECT_EQ (g.item (Ids::firstDeletePreset + 1).text, "a_b");

    g.editor.handleGearMenuResult (Ids::firstUserPreset + 1);
    EXPECT_FLOAT_EQ (g.plain (ParameterIds::outputGainDb), -2.0f);

    // The listed "a:b" goes away while the menu is open: neither item falls to "a_b", which now comes first.
    g.editor.prepareGearMenu();
    // Deleted after prepareGearMenu() has taken its list, so item 0 still stands for "a:b"
    // although the folder now holds only "a_b". Looking the index up in a fresh listing would pick
    // the wrong file.
    ASSERT_TRUE (g.presetFolder().getChildFile ("a:b.xml").deleteFile());
    g.editor.handleGearMenuResult (Ids::firstUserPreset);
    EXPECT_FLOAT_EQ (g.plain (ParameterIds::outputGainDb), -2.0f) << "nothing loaded";

    // The question is still asked and names the listed preset. Only after the answer does the
    // deletion fail, and it is reported with a message while "a_b" stays on disk.
    g.editor.handleGearMenuResult (Ids::firstDeletePreset);
    ASSERT_EQ (g.dialogs.confirmations.size(), 1u);
    EXPECT_EQ (g.dialogs.confirmations[0].question.message, "Delete user preset \"a:b\"? This cannot be undone.");
    g.dialogs.answer (true);
    EXPECT_TRUE (g.presetFolder().getChildFile ("a_b.xml").existsAsFile());
    ASSERT_EQ (g.dialogs.messages.size(), 1u);
    EXPECT_EQ (g.dialogs.messages[0].text, "Could not delete preset \"a:b\".");
}

TEST (EditorGearMenu, SavingAsksForANameAndNothingHappensOnceTheEditorIsGone)
{
    EditorActionFixture g;
    g.editor.handleGearMenuResult (Ids::savePreset);
    ASSERT_EQ (g.dialogs.textQuestions.size(), 1u);
    EXPECT_EQ (g.dialogs.textQuestions[0].question.initialText, "Init");
    g.dialogs.typeAndConfirm ("Mine");
    EXPECT_TRUE (g.presetFolder().getChildFile ("Mine.xml").existsAsFile());

    g.editor.handleGearMenuResult (Ids::savePreset);
    // The editor goes away while its question is still open, as when a host closes the window. The
    // late answer must then neither write a file nor show a message; the processor and the dialogs
    // outlive the editor, so both can still be checked.
    g.f.editor.reset();
    g.dialogs.typeAndConfirm ("Late");
    EXPECT_FALSE (g.presetFolder().getChildFile ("Late.xml").exists());
    EXPECT_TRUE (g.dialogs.messages.empty());
}

TEST (EditorGearMenu, ExportingTwiceLeavesOneDialogTheSecond)
{
    EditorActionFixture g;
    g.editor.handleGearMenuResult (Ids::exportSettings);
    g.editor.handleGearMenuResult (Ids::exportSettings);
    ASSERT_NE (g.editor.getExportChooser(), nullptr);
    // Both choosers are kept in the order they were opened, so index 0 is the replaced one.
    // Choosing a file in it must write nothing, which is why the target is checked before the
    // second chooser answers.
    ASSERT_EQ (g.dialogs.fileChoosers.size(), 2u);
    EXPECT_EQ (g.dialogs.openFileChoosers(), 1);

    const auto target = g.home.getChildFile ("export.xml");
    g.dialogs.fileChoosers[0].choose (target);
    EXPECT_FALSE (target.exists());
    g.dialogs.fileChoosers[1].choose (target);
    EXPECT_TRUE (target.existsAsFile());
    ASSERT_EQ (g.dialogs.messages.size(), 1u);
    EXPECT_EQ (g.dialogs.messages[0].title, "Settings exported");
}
