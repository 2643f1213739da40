/*
 * Walks the framework's own save dialog through choosing a file that exists and then refusing to
 * replace it. The dialogs are asynchronous, so the test alternates between triggering a button and
 * pumping messages until the expected window appears or goes. Windows are found by type and title
 * on the desktop, and buttons by their text. The handle returned for the request keeps the dialog
 * open, and dropping it at the end must close the dialog.
 */
#include <gtest/gtest.h>

#include "editor/EditorDialogs.h"
#include "support/ScopedEnvironment.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/RealWindow.h"

namespace
{
/** The showing top-level window of that type whose name is given, or none. */
template <typename WindowType>
WindowType* showingWindow (const juce::String& name)
{
    // The cast, the showing state and the title must all match, since other windows, hidden ones
    // included, may be on the desktop.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<WindowType*> (desktop.getComponent (i)); window != nullptr && window->isShowing() && window->getName() == name)
            return window;
    return nullptr;
}

/** The button with that text anywhere inside the component, or none. */
juce::Button* buttonIn (juce::Component& component, const juce::String& text)
{
    // Depth first: a child is tested before what is inside it, and the first match wins. The
    // component passed in is not tested itself.
    for (auto* child : component.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* inside = buttonIn (*child, text))
            return inside;
    }
    return nullptr;
}

/** The framework's own save dialog, as the windows' dialogs open it, in a home folder of the test's own. */
class RealWindowSaveChooser : public RealWindowTest
{
protected:
    // Declared before the variable that takes its path, as members are built in order. The random
    // part of the name keeps runs from sharing a folder.
    const juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-chooser-" + juce::Uuid().toString());
    ScopedEnvironment homeVariable { "HOME", home.getFullPathName() };
    ScopedEnvironment configVariable { "XDG_CONFIG_HOME", std::nullopt };
    juce::Component owner;
    std::unique_ptr<AsyncEditorDialogs> dialogs = std::make_unique<AsyncEditorDialogs> (owner);

    void SetUp() override
    {
        RealWindowTest::SetUp();
        // The test looks for the framework's dialog box, which does not appear when a native
        // dialog is used.
        if (! IsSkipped() && juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "the platform's own dialog asks in its own way";
        ASSERT_TRUE (home.createDirectory());
    }

    void TearDown() override
    {
        // The dialogs go first, so none is left open on a folder that is being deleted.
        dialogs.reset();
        home.deleteRecursively();
    }
};
} // namespace

TEST_F (RealWindowSaveChooser, AnExistingFileIsChosenOnlyAfterItsQuestionAndCancelKeepsIt)
{
    const auto existing = home.getChildFile ("settings.xml");
    ASSERT_TRUE (existing.replaceWithText ("kept"));

    bool chosen = false;
    auto open = dialogs->chooseFileToSave ({ "Export Corvane settings", existing, "*.xml", true }, [&] (const juce::File&)
                                           { chosen = true; });
    juce::FileChooserDialogBox* box = nullptr;
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return (box = showingWindow<juce::FileChooserDialogBox> ("Export Corvane settings")) != nullptr; },
                                        5000));
    auto* save = buttonIn (*box, "Save");
    ASSERT_NE (save, nullptr);

    // A triggered click is delivered later as a message, so nothing happens until the pump below
    // runs.
    save->triggerClick();
    juce::AlertWindow* question = nullptr;
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return (question = showingWindow<juce::AlertWindow> ("File already exists")) != nullptr; },
                                        5000))
        << "the dialog asks before it replaces the file";
    auto* cancel = buttonIn (*question, "Cancel");
    ASSERT_NE (cancel, nullptr);

    cancel->triggerClick();
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return showingWindow<juce::AlertWindow> ("File already exists") == nullptr; },
                                        5000));
    // Leaves time for a late callback, which would set the flag after the question has closed.
    MessagePump::runFor (200);
    EXPECT_FALSE (chosen) << "Cancel goes back to the dialog";
    EXPECT_EQ (existing.loadFileAsString(), "kept");
    EXPECT_NE (showingWindow<juce::FileChooserDialogBox> ("Export Corvane settings"), nullptr);

    open.reset();
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return showingWindow<juce::FileChooserDialogBox> ("Export Corvane settings") == nullptr; }))
        << "the dialog closes with its owner";
}
