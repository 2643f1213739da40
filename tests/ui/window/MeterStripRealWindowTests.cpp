#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/ScopedEnvironment.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/RealWindow.h"

using RealWindowMeterStrip = RealWindowTest;

/** The editor at scale 1 with its meter strip running for a second, its level bars in test mode or reading the
    levels the test puts into the meters, saved for a look. */
TEST_F (RealWindowMeterStrip, TheLevelBarsInTheEditor)
{
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    if (display.getHeight() < 1300)
        GTEST_SKIP() << "shown at scale 1 on the large display only";

    const struct
    {
        const char* screenshot;
        std::optional<juce::String> testMode;
    } cases[] = { { "editor_level_bars_test_mode", "1" }, { "editor_level_bars_live", std::nullopt } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.screenshot);
        const ScopedEnvironment testMode ("CV_METER_TEST_MODE", c.testMode), safeUi ("CORVANE_SAFE_UI", std::nullopt);
        CorvaneAudioProcessor processor;
        auto& meters = processor.editorContext().meters;
        meters.inputPeakLeft = 0.56f; // -5 dBFS
        meters.inputPeakRight = 0.2f; // -14 dBFS
        meters.inputRmsLeft = meters.inputRmsRight = 0.16f;
        meters.inputLufs = -18.6f;
        meters.inputLufsReady = true;

        CorvaneAudioProcessorEditor editor (processor);
        DesktopWindow window (editor, "Corvane");
        ASSERT_TRUE (window.waitUntilShown());
        MessagePump::runFor (1200);
        const auto& bars = editor.getMeterStripArea().getLevelBars();
        EXPECT_NEAR (bars.getChannel (0).barDb, -5.0f, 0.1f);
        EXPECT_NEAR (bars.getChannel (1).barDb, -14.0f, 0.1f);
        EXPECT_FALSE (saveScreenshot (c.screenshot) == juce::File());
    }
}
