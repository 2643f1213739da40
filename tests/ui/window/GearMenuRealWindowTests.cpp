/*
 * Tests the gear menu and the Save Preset dialog in a real editor window. The fixture points the
 * home folder at a temporary one before it creates the processor and then the editor, and takes
 * them down in reverse. The menu and the dialog open in windows of their own and take time to
 * appear, so the tests look for them among the other windows while messages are pumped.
 */
#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/ScopedEnvironment.h"
#include "ui/rig/EditorWindow.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/PeerMouse.h"
#include "ui/rig/RealWindow.h"

namespace
{
/** The editor in a window, with its user presets in a home folder of the test's own. */
class RealWindowGearMenu : public RealWindowTest
{
protected:
    // Members are initialised in the order declared, so this path must stand before the HOME
    // override that uses it. The Uuid keeps runs from sharing a folder.
    const juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-gear-window-" + juce::Uuid().toString());
    ScopedEnvironment homeVariable { "HOME", home.getFullPathName() };
    // By the XDG convention this variable takes precedence over HOME's .config folder, so a value
    // from the user's session would lead away from the test's home.
    ScopedEnvironment configVariable { "XDG_CONFIG_HOME", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    std::unique_ptr<CorvaneAudioProcessor> processor;
    std::unique_ptr<EditorWindow> opened;

    // Valid only while opened holds a window: not after a skipped SetUp, nor once a test has reset
    // it.
    CorvaneAudioProcessorEditor& editor() { return opened->editor; }

    void SetUp() override
    {
        RealWindowTest::SetUp();
        // GoogleTest still calls TearDown after a skip or a fatal failure here, which is fine as
        // resetting empty pointers does nothing.
        if (IsSkipped() || HasFatalFailure())
            return;
        processor = std::make_unique<CorvaneAudioProcessor>();
        opened = std::make_unique<EditorWindow> (*processor);
        ASSERT_TRUE (opened->waitUntilShown());
    }

    void TearDown() override
    {
        // The editor works on the processor, so its window goes first; the folder is deleted once
        // both are gone.
        opened.reset();
        processor.reset();
        home.deleteRecursively();
    }
};
} // namespace

TEST_F (RealWindowGearMenu, TheGearOpensTheMenuAndARealClickOnStoreAsAStoresSlotA)
{
    EXPECT_FALSE (saveScreenshot ("header-post-2x") == juce::File()); // the default state: POST with 2X

    PeerMouse mouse (editor());
    mouse.click (editor().getHeaderBar().getGearButton());
    juce::Component* storeA = nullptr;
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return (storeA = menuItem (editor(), "Store as A")) != nullptr && storeA->isShowing(); },
                                        5000))
        << "the gear opens the menu";
    MessagePump::runFor (300); // the menu has faded in
    EXPECT_FALSE (saveScreenshot ("gear-menu") == juce::File());

    // The slot must start empty, or finding it filled later would not show that the click stored
    // anything.
    ASSERT_FALSE (processor->abSlotStatus().aFilled);
    // The menu lays its items out anew while it opens: the item is looked up again where it is now.
    storeA = menuItem (editor(), "Store as A");
    ASSERT_NE (storeA, nullptr) << "the menu stayed open";
    ASSERT_TRUE (clickOnScreen (storeA->getScreenBounds().getCentre()));
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return processor->abSlotStatus().aFilled; },
                                        5000))
        << "the click chose the item";
    EXPECT_TRUE (processor->abSlotStatus().showingA);
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return otherWindows (editor()).isEmpty(); }))
        << "the menu closed";
}

TEST_F (RealWindowGearMenu, SavePresetShowsItsDialogWhichClosesWithTheEditor)
{
    // Calls the menu's result handler directly, so this test does not depend on the menu opening.
    editor().handleGearMenuResult (GearMenuModel::Ids::savePreset);
    juce::AlertWindow* dialog = nullptr;
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        {
        for (auto* w : otherWindows (editor()))
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (w); alert != nullptr && alert->getName() == "Save Preset")
                dialog = alert;
        return dialog != nullptr; },
                                        5000));
    EXPECT_EQ (dialog->getTextEditorContents (AsyncEditorDialogs::textFieldName), "Init");
    EXPECT_TRUE (dialog->isCurrentlyModal());
    MessagePump::runFor (200);
    EXPECT_FALSE (saveScreenshot ("save-preset-dialog") == juce::File());

    // Counted while the dialog is still open, so both it and the editor's window are included and
    // the count must drop by two.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    // Destroys the editor under an open modal dialog. The dialog pointer must not be used from
    // here on.
    opened.reset();
    MessagePump::runFor (200); // the dialog's answer finds nothing
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore - 2) << "the editor's window and its dialog are gone";
}
