#include "editor/SettingsExportDialog.h"
#include "state/PresetManager.h"
#include "support/ParameterTreeHost.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
struct Message
{
    bool ok;
    juce::String title, text;
};

// The dialog's completion handlers are called directly, as the file chooser would call them.
class SettingsExport : public ScratchFolder
{
protected:
    ParameterTreeHost host;
    PresetManager presets { host.tree, folder.getChildFile ("Presets") };
    std::vector<Message> shown;
    std::unique_ptr<SettingsExportDialog> dialog = std::make_unique<SettingsExportDialog> (
        presets, [this] (bool ok, const juce::String& title, const juce::String& text)
        { shown.push_back ({ ok, title, text }); });

    juce::File target = folder.getChildFile ("settings.xml");
};
} // namespace

TEST_F (SettingsExport, CancellingChangesAndShowsNothing)
{
    dialog->beginDialog() (juce::File());

    EXPECT_TRUE (shown.empty());
    EXPECT_EQ (presets.getLastStatus(), "No preset operation has run");
}

TEST_F (SettingsExport, AConfirmedFileIsReplacedWholeAndReported)
{
    ASSERT_TRUE (target.replaceWithText ("an older and much longer file than the export will be " + juce::String::repeatedString ("x", 100000)));

    dialog->beginDialog() (target);

    ASSERT_EQ (shown.size(), 1u);
    EXPECT_TRUE (shown[0].ok);
    EXPECT_EQ (shown[0].title, "Settings exported");
    EXPECT_EQ (shown[0].text, "Your current Corvane settings were exported.");
    EXPECT_EQ (presets.getLastStatus(), "Current settings exported");
    EXPECT_EQ (juce::parseXML (target)->getTagName(), "Parameters");
}

TEST_F (SettingsExport, AFolderIsRefusedWithAWarning)
{
    dialog->beginDialog() (folder);

    ASSERT_EQ (shown.size(), 1u);
    EXPECT_FALSE (shown[0].ok);
    EXPECT_EQ (shown[0].title, "Export failed");
    EXPECT_EQ (shown[0].text, "Invalid export destination");
}

TEST_F (SettingsExport, OnlyTheLatestDialogsResultCounts)
{
    const auto first = dialog->beginDialog();
    const auto second = dialog->beginDialog();

    first (target);
    EXPECT_FALSE (target.exists());
    EXPECT_TRUE (shown.empty());

    second (target);
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (shown.size(), 1u);
}

TEST_F (SettingsExport, AResultAfterTheOwnerIsGoneIsIgnored)
{
    const auto handler = dialog->beginDialog();
    dialog.reset();

    handler (target);

    EXPECT_FALSE (target.exists());
    EXPECT_TRUE (shown.empty());
}
