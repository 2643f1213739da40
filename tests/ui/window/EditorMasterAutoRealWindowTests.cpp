/*
 * Runs Master Auto in a real editor window through the scope's own callbacks, from the start to
 * the revert offer and back. The test pumps the message loop while it waits, so that the editor's
 * work can go on, and reads the outcome from the scope, the sequence and the cat bubble.
 */
#include <gtest/gtest.h>

#include "support/ScopedEnvironment.h"
#include "ui/displays/scope/ScopePanelMasterAutoButton.h"
#include "ui/rig/EditorWindow.h"

using RealWindowEditorMasterAuto = RealWindowTest;

// A whole run on the real clock with nothing playing: the working screen while it listens, then the end message
// with the REVERT AUTO offer, and the revert.
TEST_F (RealWindowEditorMasterAuto, TheButtonRunsMasterAutoToItsRevertOffer)
{
    const ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    const ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    CorvaneAudioProcessor processor;
    EditorWindow opened (processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    auto& scope = editor.getScopeArea();

    // Calls the callback directly, so no mouse or button position is involved.
    scope.onMasterAutoStart();
    MessagePump::runFor (3000);
    EXPECT_TRUE (scope.isMasterAutoWorking());
    EXPECT_GT (scope.getMasterAutoProgress(), 0.05f);
    EXPECT_FALSE (saveScreenshot ("editor_master_auto_run_working") == juce::File());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The run gets up to 40 seconds in turns of 100 ms; a run that hangs ends at the assertion
    // below instead of blocking the suite.
    while (editor.getMasterAutoSequence().isRunning() && juce::Time::getMillisecondCounterHiRes() - start < 40000.0)
        MessagePump::runFor (100);
    ASSERT_FALSE (editor.getMasterAutoSequence().isRunning());
    MessagePump::runFor (300);
    EXPECT_TRUE (scope.getMasterAutoButton().isRevertOffered());
    EXPECT_TRUE (editor.getCatBubble().getText().endsWith (MasterAutoSequence::revertSentence));
    EXPECT_FALSE (saveScreenshot ("editor_master_auto_run_revert_offer") == juce::File());

    scope.onMasterAutoRevert();
    MessagePump::runFor (200);
    EXPECT_FALSE (scope.getMasterAutoButton().isRevertOffered());
    EXPECT_EQ (editor.getCatBubble().getText(), MasterAutoSequence::revertedText);
}
