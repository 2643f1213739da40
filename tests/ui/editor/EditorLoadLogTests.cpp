#include <gtest/gtest.h>

#include "diagnostics/LoadLog.h"
#include "platform/EnvironmentValues.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "ui/displays/MeterFixture.h"
#include "ui/editor/EditorFixture.h"
#include "ui/rig/MessagePump.h"
#include "ui/theme/UIRev.h"

// The load log is switched on once per process, by its environment, and the editor notes its first layout once per
// process: ctest runs this suite alone in a process of its own with CORVANE_LOAD_LOG=1 (editor_load_log).

namespace
{
/** The editor's messages in the log, in order, without their time and thread. */
juce::StringArray editorMessagesIn (const juce::File& log)
{
    juce::StringArray messages;
    for (const auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
    {
        const auto message = line.fromFirstOccurrenceOf ("] ", false, false);
        if (message.startsWith ("Editor") || message == "Processor: createEditor")
            messages.add (message);
    }
    return messages;
}

juce::StringArray openingLines (bool firstInProcess, const juce::String& scaleLine)
{
    juce::StringArray lines { "Processor: createEditor", "Editor ctor: begin", "Editor module: ",
                              "Editor UIRev: " + UIRev::getUIRev(), "Editor ctor: LookAndFeel set",
                              "Editor ctor: HeaderBar created", "Editor ctor: MeterStrip wired",
                              "Editor ctor: Focus overlay wiring attached", "Editor ctor: ScopePanel fifos set" };
    if (firstInProcess)
        lines.add ("Editor resized: first call");
    lines.add (scaleLine);
    lines.add ("Editor ctor: end");
    return lines;
}
} // namespace

using EditorLoadLog = ScratchFolder;

TEST_F (EditorLoadLog, TwoEditorsInOneProcessWriteTheirLinesInOrder)
{
    if (! EnvironmentValues::isExactlyOne ("CORVANE_LOAD_LOG"))
        GTEST_SKIP() << "the load log is off here; ctest runs this suite as editor_load_log";

    const ScopedEnvironment temporaryFolder ("TMPDIR", folder.getFullPathName());
    const ScopedEnvironment noDemo ("CORVANE_DEMO", std::nullopt);
    ASSERT_EQ (LoadLog::file().getParentDirectory(), folder);

    {
        EditorFixture f (false);
        f.displays.setSingle (1280, 800);

        std::unique_ptr<juce::AudioProcessorEditor> first (f.processor.createEditor());
        MessagePump::runFor (50); // the posted re-check finds the same scale and writes nothing
        first->setScaleFactor (1.5f);
        first.reset();

        std::unique_ptr<juce::AudioProcessorEditor> second (f.processor.createEditor());
        f.displays.setSingle (1400, 1300);
        f.clock.advance (1001.0);
        UiTick::run (dynamic_cast<CorvaneAudioProcessorEditor&> (*second));
    }

    juce::StringArray expected;
    expected.addArray (openingLines (true, "Editor auto scale: auto=0.650 host=1.000 applied=0.650"));
    expected.add ("Editor auto scale: auto=0.650 host=1.500 applied=0.975");
    expected.addArray (openingLines (false, "Editor auto scale: auto=0.650 host=1.000 applied=0.650"));
    expected.add ("Editor auto scale: auto=1.000 host=1.000 applied=1.000");
    EXPECT_EQ (editorMessagesIn (LoadLog::file()).joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

TEST_F (EditorLoadLog, TheMeterStripLogsItsFirstEightTicksAndEvery240th)
{
    if (! EnvironmentValues::isExactlyOne ("CORVANE_LOAD_LOG"))
        GTEST_SKIP() << "the load log is off here; ctest runs this suite as editor_load_log";

    const ScopedEnvironment temporaryFolder ("TMPDIR", folder.getFullPathName());
    const ScopedEnvironment noDemo ("CORVANE_DEMO", std::nullopt);
    {
        StripFixture f;
        f.ticks (5);
        {
            const ScopedEnvironment demo ("CORVANE_DEMO", "1");
            f.ticks (300); // neither written nor counted
        }
        f.ticks (240);
    }

    // The count is the process's: the strips of the test before may have ticked first (into their own log), but
    // fewer than eight times.
    juce::Array<int> counts;
    for (const auto& line : juce::StringArray::fromLines (LoadLog::file().loadFileAsString()))
        if (line.contains ("] MeterStrip::timerCallback i="))
            counts.add (line.fromLastOccurrenceOf ("i=", false, false).getIntValue());
    ASSERT_GE (counts.size(), 2);
    EXPECT_EQ (counts.getLast(), 240);
    EXPECT_EQ (counts[counts.size() - 2], 7);
    for (int i = 1; i + 1 < counts.size(); ++i)
        EXPECT_EQ (counts[i], counts[i - 1] + 1);
}
