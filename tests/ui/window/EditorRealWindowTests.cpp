#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/RealWindow.h"

using RealWindowEditor = RealWindowTest;

TEST_F (RealWindowEditor, TheEditorFitsTheRunnersDisplayAndIsSaved)
{
    CorvaneAudioProcessor processor;
    CorvaneAudioProcessorEditor editor (processor);
    DesktopWindow window (editor, "Corvane");
    ASSERT_TRUE (window.waitUntilShown());
    MessagePump::runFor (200); // the scale check posted by the constructor

    // The runner's display is 1280 x 800: (800 - 112) / 1140 = 0.60, raised to 0.65.
    EXPECT_FLOAT_EQ (editor.getAppliedScale(), 0.65f);
    EXPECT_EQ (editor.getScreenBounds().getWidth(), 546);
    EXPECT_EQ (editor.getScreenBounds().getHeight(), 741);
    EXPECT_FALSE (saveScreenshot ("editor_window_0.65") == juce::File());
}

TEST_F (RealWindowEditor, OpeningAndClosingTwentyTimes)
{
    CorvaneAudioProcessor processor;
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        auto editor = std::make_unique<CorvaneAudioProcessorEditor> (processor);
        auto window = std::make_unique<DesktopWindow> (*editor, "Corvane");
        if (cycle % 2 == 0)
            EXPECT_TRUE (window->waitUntilShown()) << cycle;
        window.reset(); // odd cycles: closed before its posted work ran
        editor.reset();
    }
    MessagePump::runFor (200);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
}
