/*
 * Checks that text appended to a log file by several threads at once arrives complete, and that
 * line endings are converted on the way.
 */
#include <gtest/gtest.h>

#include "diagnostics/DiagnosticLog.h"

#include <thread>

TEST (DiagnosticLog, ConcurrentWritersKeepEveryLineWhole)
{
    juce::TemporaryFile temporary (".log");
    const auto file = temporary.getFile();
    constexpr int linesPerWriter = 200;
    // Long lines make it likelier that two writes would mix if appending were not done in one
    // piece.
    const juce::String longMessage = juce::String::repeatedString ("x", 300);

    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer)
        writers.emplace_back ([&, writer]
                              {
            for (int i = 0; i < linesPerWriter; ++i)
                DiagnosticLog::appendText (file, "[" + juce::String (writer) + "] " + longMessage + "\n"); });
    for (auto& writer : writers)
        writer.join();

    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings();
    // 4 writers with 200 lines give 800: a smaller count means lost lines.
    ASSERT_EQ (lines.size(), 4 * linesPerWriter);
    for (const auto& line : lines)
        EXPECT_TRUE (line.endsWith ("] " + longMessage)) << line.substring (0, 60);
}

TEST (DiagnosticLog, AppendsWithTheGivenLineEnding)
{
    juce::TemporaryFile temporary (".log");
    const auto file = temporary.getFile();
    file.replaceWithText ("old ");

    // The text goes right behind the existing "old ", with no line break added between.
    DiagnosticLog::appendText (file, "first\nsecond\n", "\r\n");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), "old first\r\nsecond\r\n");
}
