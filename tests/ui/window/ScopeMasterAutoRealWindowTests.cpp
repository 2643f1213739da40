/*
 * Feeds the editor's scope a growing progress value for two seconds, then checks that both the
 * scope and its button report work under way. A second picture follows with the pass ended and the
 * revert offered. Messages are pumped between the updates so that the editor can animate and
 * paint.
 */
#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/ScopedEnvironment.h"
#include "ui/displays/scope/ScopePanelMasterAutoButton.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/RealWindow.h"

using RealWindowMasterAuto = RealWindowTest;

TEST_F (RealWindowMasterAuto, TheScopeShowsTheWorkingScreenAndTheButtonFillsDuringAPass)
{
    const ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    const ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    CorvaneAudioProcessor processor;
    CorvaneAudioProcessorEditor editor (processor);
    DesktopWindow window (editor, "Corvane");
    ASSERT_TRUE (window.waitUntilShown());

    // As the editor's timer drives a pass: the progress every 33 ms, on the real clock, up to 0.6 after 2 s.
    auto& scope = editor.getScopeArea();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (double elapsed = 0.0; elapsed < 2000.0; elapsed = juce::Time::getMillisecondCounterHiRes() - start)
    {
        // Progress follows the time really elapsed, not the number of steps: 1000 ms gives 0.3,
        // and the first step's 0 is raised to 0.01.
        scope.setMasterAutoWorking (true, juce::jlimit (0.01f, 0.999f, (float) (0.6 * elapsed / 2000.0)));
        MessagePump::runFor (33);
    }
    EXPECT_TRUE (scope.isMasterAutoWorking());
    EXPECT_TRUE (scope.getMasterAutoButton().isBusy());
    EXPECT_FALSE (saveScreenshot ("editor_master_auto_working") == juce::File());

    scope.setMasterAutoWorking (false, 0.0f);
    scope.setMasterAutoRevertOffer (true);
    MessagePump::runFor (100);
    EXPECT_FALSE (saveScreenshot ("editor_master_auto_revert_offered") == juce::File());
    scope.setMasterAutoRevertOffer (false);
}
