/*
 * Checks the export of the current settings to an XML file, from the chooser's request to the
 * message and status that follow. Each test opens the dialog through the fixture, which hands back
 * the chooser's callback, and then plays the user by calling it with a file, a folder or an empty
 * juce::File. The outcome is read from the recorded messages, the preset manager's last status and
 * the disk.
 */
#include "editor/SettingsExportDialog.h"
#include "state/PresetManager.h"
#include "support/ParameterTreeHost.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace
{
// The chooser's answers are given through scripted dialogs, as the file chooser would give them.
class SettingsExport : public ScratchFolder
{
protected:
    ParameterTreeHost host;
    PresetManager presets { host.tree, folder.getChildFile ("Presets") };
    ScriptedDialogs dialogs;
    // Held by pointer so that a test can destroy the dialog while its chooser is still unanswered.
    std::unique_ptr<SettingsExportDialog> dialog = std::make_unique<SettingsExportDialog> (presets, dialogs);

    juce::File target = folder.getChildFile ("settings.xml");

    /** Opens the dialog and returns how its chooser answers. */
    std::function<void (const juce::File&)> open()
    {
        // Must come first: it adds the chooser whose callback is taken from the back of the list.
        dialog->open();
        return dialogs.fileChoosers.back().choose;
    }
};
} // namespace

TEST_F (SettingsExport, CancellingChangesAndShowsNothing)
{
    // An empty juce::File is the answer of a cancelled chooser.
    open() (juce::File());

    const auto& request = dialogs.fileChoosers.back().request;
    EXPECT_EQ (request.title, "Export Corvane settings");
    EXPECT_EQ (request.proposedFile.getFileName(), "Corvane-current-settings.xml");
    EXPECT_EQ (request.filePattern, "*.xml");
    EXPECT_TRUE (request.asksBeforeReplacing);
    EXPECT_TRUE (dialogs.messages.empty());
    EXPECT_EQ (presets.getLastStatus(), "No preset operation has run");
}

TEST_F (SettingsExport, AConfirmedFileIsReplacedWholeAndReported)
{
    // The target starts as plain text without a root element, so the tag read at the end can only
    // come from the export.
    ASSERT_TRUE (target.replaceWithText ("an older and much longer file than the export will be " + juce::String::repeatedString ("x", 100000)));

    open() (target);

    ASSERT_EQ (dialogs.messages.size(), 1u);
    EXPECT_EQ (dialogs.messages[0].icon, EditorDialogs::Icon::information);
    EXPECT_TRUE (dialogs.messages[0].standsAlone);
    EXPECT_EQ (dialogs.messages[0].title, "Settings exported");
    EXPECT_EQ (dialogs.messages[0].text, "Your current Corvane settings were exported.");
    EXPECT_EQ (presets.getLastStatus(), "Current settings exported");
    EXPECT_EQ (juce::parseXML (target)->getTagName(), "Parameters");
}

TEST_F (SettingsExport, AFolderIsRefusedWithAWarning)
{
    open() (folder);

    ASSERT_EQ (dialogs.messages.size(), 1u);
    EXPECT_EQ (dialogs.messages[0].icon, EditorDialogs::Icon::warning);
    EXPECT_EQ (dialogs.messages[0].title, "Export failed");
    EXPECT_EQ (dialogs.messages[0].text, "Invalid export destination");
}

TEST_F (SettingsExport, AResultAfterTheOwnerIsGoneIsIgnored)
{
    // The callback is returned by value, so it can still be called once the dialog is destroyed.
    const auto handler = open();
    dialog.reset();

    handler (target);

    EXPECT_FALSE (target.exists());
    EXPECT_TRUE (dialogs.messages.empty());
}
