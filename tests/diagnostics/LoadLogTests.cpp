/*
 * Checks the exact text of a load log line and of the build details, both meant to be read by
 * people.
 */
#include <gtest/gtest.h>

#include "diagnostics/BuildInfo.h"
#include "diagnostics/LoadLog.h"

TEST (LoadLog, LineFormat)
{
    // juce::Time counts months from 0, so 11 is December. The 250 ms added below must not appear
    // in the line.
    const auto when = juce::Time (2026, 11, 12, 9, 5, 7); // 12 December 2026, 09:05:07 local time
    const auto line = LoadLog::formatLine (when.toMilliseconds() + 250, -42, "prepareToPlay: begin sr=48000");
    EXPECT_EQ (line, "12 Dec 2026 9:05:07 [tid=-42] prepareToPlay: begin sr=48000\n");
}

TEST (BuildInfo, DiagnosticTextLines)
{
    // The processor name is passed in, so the last line does not depend on the machine running the
    // test.
    const auto lines = juce::StringArray::fromLines (CorvaneBuild::diagnosticText ("Test CPU @ 3.0GHz"));
    ASSERT_EQ (lines.size(), 8);
    EXPECT_EQ (lines[0], "Corvane");
    // These lines are compared in full, so a new version, build number or edition has to be
    // changed here too.
    EXPECT_EQ (lines[1], "Version: 0.9.0-beta.1");
    EXPECT_EQ (lines[2], "Build: 1");
    EXPECT_EQ (lines[3], "Edition: beta");
    EXPECT_TRUE (lines[4].startsWith ("Commit: "));
    EXPECT_EQ (lines[4].fromFirstOccurrenceOf (": ", false, false).length(), 12);
    EXPECT_TRUE (lines[4].fromFirstOccurrenceOf (": ", false, false).containsOnly ("0123456789abcdef"));
    EXPECT_TRUE (lines[5].startsWith ("JUCE: JUCE v7"));
    EXPECT_TRUE (lines[6].startsWith ("OS: "));
    EXPECT_EQ (lines[7], "Architecture: Test CPU @ 3.0GHz");

    EXPECT_TRUE (CorvaneBuild::diagnosticText ({}).endsWith ("\nArchitecture: ")) << "no brand: nothing after the label";
}
