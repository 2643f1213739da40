/*
 * Checks the dialogs that save and delete user presets, with the tests playing the user by
 * answering the recorded questions. A save asks for a name and, if a preset of that name exists,
 * for a confirmation before it writes; a delete asks for its confirmation at once. Results are
 * read from the preset files, the manager's current name and the recorded messages. The question
 * must have been asked before a test can answer it.
 */
#include "editor/UserPresetDialogs.h"

#include "parameters/ParameterIds.h"
#include "state/PresetManager.h"
#include "support/ParameterTreeHost.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace
{
using Icon = EditorDialogs::Icon;

class PresetDialogs : public ScratchFolder
{
protected:
    ParameterTreeHost host;
    // The scratch folder itself is the preset folder, so tests can place preset files in it and
    // look for them by name.
    PresetManager presets { host.tree, folder };
    ScriptedDialogs dialogs;
    // Held by pointer so that a test can destroy it while questions are still open.
    std::unique_ptr<UserPresetDialogs> flows = std::make_unique<UserPresetDialogs> (presets, dialogs);

    void setGain (float db)
    {
        auto& p = host.parameter (ParameterIds::outputGainDb);
        // The parameter takes a normalised value from 0 to 1, so the decibels are converted first.
        p.setValueNotifyingHost (p.convertTo0to1 (db));
    }

    /** The output gain a preset file holds. */
    float gainIn (const juce::String& stem) const
    {
        // Read afresh from disk, so it shows what was written and not what the live parameters
        // hold. A missing file or parameter would read as 0, which is why the tests compare gains
        // other than 0 dB.
        const auto tree = juce::ValueTree::fromXml (juce::File (folder.getChildFile (stem + ".xml")).loadFileAsString());
        return (float) tree.getChildWithProperty ("id", ParameterIds::outputGainDb).getProperty ("value");
    }

    void save (const juce::String& typed)
    {
        // Answers the name question only. A question about overwriting stays open for the test to
        // check and answer.
        flows->askToSave();
        dialogs.typeAndConfirm (typed);
    }

    /** One warning question so far, with a "Cancel" button. */
    void expectConfirmation (const juce::String& title, const juce::String& message, const juce::String& confirmButton)
    {
        // A failed ASSERT ends this helper but not the test that called it.
        ASSERT_EQ (dialogs.confirmations.size(), 1u);
        const auto& q = dialogs.confirmations[0].question;
        EXPECT_EQ (q.icon, Icon::warning);
        EXPECT_EQ (q.title, title);
        EXPECT_EQ (q.message, message);
        EXPECT_EQ (q.confirmButton, confirmButton);
        EXPECT_EQ (q.cancelButton, "Cancel");
    }

    void expectMessage (Icon icon, const juce::String& title, const juce::String& text)
    {
        // Counts every message since the fixture was built, so an earlier unexpected one fails
        // here too.
        ASSERT_EQ (dialogs.messages.size(), 1u);
        EXPECT_EQ (dialogs.messages[0].icon, icon);
        EXPECT_EQ (dialogs.messages[0].title, title);
        EXPECT_EQ (dialogs.messages[0].text, text);
        EXPECT_FALSE (dialogs.messages[0].standsAlone);
    }
};
} // namespace

TEST_F (PresetDialogs, TheSaveDialogOffersTheCurrentName)
{
    // Saving makes "Warm" the current preset, and its name is what the dialog then offers.
    ASSERT_TRUE (presets.savePreset ("Warm", false));
    flows->askToSave();

    ASSERT_EQ (dialogs.textQuestions.size(), 1u);
    const auto& q = dialogs.textQuestions[0].question;
    EXPECT_EQ (q.title, "Save Preset");
    EXPECT_EQ (q.message, "Enter a name for the preset:");
    EXPECT_EQ (q.fieldLabel, "Preset name:");
    EXPECT_EQ (q.initialText, "Warm");
    EXPECT_EQ (q.confirmButton, "Save");
    EXPECT_EQ (q.cancelButton, "Cancel");

    dialogs.textQuestions[0].answer (std::nullopt);
    EXPECT_TRUE (dialogs.messages.empty()) << "cancelled";
}

TEST_F (PresetDialogs, NamesAreSavedTrimmedAndASanitisedNameIsTold)
{
    save ("  Lead Vox  ");
    EXPECT_TRUE (folder.getChildFile ("Lead Vox.xml").existsAsFile());
    EXPECT_TRUE (dialogs.messages.empty()) << "blanks around a name are no change worth telling";
    EXPECT_EQ (presets.getCurrentPresetName(), "Lead Vox");

    // The colon and the question mark each become an underscore. The saved name now differs from
    // the typed one by more than outer blanks, so the user is told.
    save ("Take 1: final?");
    EXPECT_TRUE (folder.getChildFile ("Take 1_ final_.xml").existsAsFile());
    expectMessage (Icon::information, "Preset Saved", "Saved as \"Take 1_ final_\" (name was sanitized for file safety).");
}

TEST_F (PresetDialogs, AnInvalidNameSavesNothing)
{
    // A slash makes the whole name invalid, whereas a colon or question mark is replaced.
    save ("a/b");
    expectMessage (Icon::information, "Save Preset", "Preset name is invalid. Please use letters/numbers and avoid reserved filename characters.");
    EXPECT_TRUE (presets.getUserPresetNames().isEmpty());
}

TEST_F (PresetDialogs, AnExistingPresetIsReplacedOnlyAfterItsConfirmation)
{
    // The file gets -6 dB and the live gain then moves to 3 dB, so the gain in the file tells
    // whether the save has written.
    setGain (-6.0f);
    ASSERT_TRUE (presets.savePreset ("Mine", false));
    setGain (3.0f);

    save ("Mine");
    expectConfirmation ("Overwrite Preset?", "A preset named \"Mine\" already exists.", "Overwrite");

    dialogs.answer (false);
    EXPECT_FLOAT_EQ (gainIn ("Mine"), -6.0f) << "Cancel keeps the file";

    save ("Mine");
    dialogs.answer (true);
    EXPECT_FLOAT_EQ (gainIn ("Mine"), 3.0f);
    EXPECT_TRUE (dialogs.messages.empty());
}

TEST_F (PresetDialogs, AFailedWriteIsTold)
{
    const auto blocked = folder.getChildFile ("blocked");
    ASSERT_TRUE (blocked.create()); // a file where the preset folder should be
    PresetManager unwritable { host.tree, blocked };
    // Uses the fixture's scripted dialogs, so the shared helper sees the message of these flows.
    UserPresetDialogs blockedFlows { unwritable, dialogs };

    blockedFlows.askToSave();
    dialogs.typeAndConfirm ("Mine");
    expectMessage (Icon::information, "Save Preset", "Could not save preset to disk.");
}

TEST_F (PresetDialogs, DeletingActsOnTheListedFileAfterItsConfirmation)
{
    // Written by hand because the save dialog would turn the colon into an underscore. With "a_b"
    // beside it, a delete that sanitised the listed name would remove the wrong file.
    ASSERT_TRUE (folder.getChildFile ("a:b.xml").replaceWithText ("<Parameters stateVersion=\"4\"/>"));
    ASSERT_TRUE (presets.savePreset ("a_b", false));
    // Makes "a:b" the current preset, so that its deletion has to bring the current name back to
    // "Init".
    ASSERT_TRUE (presets.loadPreset ("a:b"));
    const auto listed = presets.getUserPresetFiles()[0];
    ASSERT_EQ (listed.getFileName(), "a:b.xml");

    flows->askToDelete (listed);
    expectConfirmation ("Delete Preset?", "Delete user preset \"a:b\"? This cannot be undone.", "Delete");

    dialogs.answer (false);
    EXPECT_TRUE (listed.existsAsFile());

    flows->askToDelete (listed);
    dialogs.answer (true);
    EXPECT_FALSE (listed.exists());
    EXPECT_TRUE (folder.getChildFile ("a_b.xml").existsAsFile());
    EXPECT_EQ (presets.getCurrentPresetName(), "Init") << "the deleted preset was the current one";
    EXPECT_TRUE (dialogs.messages.empty());

    // Gone before the answer: the sanitised file stays, and the failure names the listed name.
    flows->askToDelete (listed);
    dialogs.answer (true);
    EXPECT_TRUE (folder.getChildFile ("a_b.xml").existsAsFile());
    expectMessage (Icon::warning, "Delete Preset", "Could not delete preset \"a:b\".");
}

TEST_F (PresetDialogs, AnswersAfterTheOwnerIsGoneDoNothing)
{
    ASSERT_TRUE (presets.savePreset ("Mine", false));
    flows->askToSave();
    flows->askToDelete (folder.getChildFile ("Mine.xml"));
    flows.reset();

    // Both questions were asked while their owner lived and are answered only now. Neither answer
    // may save, delete or report anything.
    dialogs.typeAndConfirm ("Other");
    dialogs.answer (true);
    EXPECT_FALSE (folder.getChildFile ("Other.xml").exists());
    EXPECT_TRUE (folder.getChildFile ("Mine.xml").existsAsFile());
    EXPECT_TRUE (dialogs.messages.empty());
}
