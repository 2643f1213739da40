/*
 * Checks the text dump that a room analysis leaves on the desktop against the results the analyzer
 * still holds in memory. The fixture plays a reverberant voice into the analyzer and runs the
 * analysis; the first test then rebuilds the expected lines from the regions, levels and chunks.
 * Diagnostics are switched before a run because the dump is written during it, and the analyzer
 * goes back to idle before each new capture. The second test expects the home folder to stay
 * empty.
 */
#include "dsp/clean/analyzers/RoomAnalyzer.h"

#include "support/DesktopHome.h"
#include "support/PlayedCapture.h"
#include "support/ReverberantVoice.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

namespace
{
class RoomMapDump : public DesktopHome
{
protected:
    RoomAnalyzer analyzer;

    void analyseRoomVoice()
    {
        const auto dry = ReverberantVoice::vowelBursts();
        analyzer.resetToIdle();
        PlayedCapture::capture (analyzer, ReverberantVoice::wet (dry, ReverberantVoice::reverberationOf (dry, 0.3)), ReverberantVoice::rate);
        analyzer.runAnalysis (0.5f);
        // A failed ASSERT leaves only this helper, so the calling test still goes on to its own
        // checks.
        ASSERT_EQ (analyzer.state.load(), AnalyzerState::Ready);
    }

    juce::File dumpFile() const { return desktop.getChildFile ("corvane_roommap.txt"); }
};

juce::String fixed (double value, int decimals)
{
    return juce::String (value, decimals);
}
} // namespace

TEST_F (RoomMapDump, WithDiagnosticsOnTheMapReplacesTheDumpOnEveryRun)
{
    switchDiagnostics (true);
    // These 220,000 characters outsize the new dump, so writing over the file without cutting it
    // short would leave old text for the checks below to find.
    dumpFile().replaceWithText (juce::String::repeatedString ("an older, longer dump\n", 10000));
    analyseRoomVoice();

    const auto text = desktopText ("corvane_roommap.txt");
    EXPECT_FALSE (text.contains ("older")) << "replaced, not appended";
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";

    juce::StringArray lines;
    lines.addLines (text);
    const auto& chunks = analyzer.chunks;
    const auto regions = analyzer.map.read ([] (const RoomMap& map)
                                            { return map.regions; });
    ASSERT_EQ ((int) regions.size(), 5);

    // The time cannot be predicted, so its line is taken from the dump and only the prefix is
    // really compared. The chunk figures follow from blocks of 512: 731 of them reach sample
    // 374272, and the last 128 complete 374400, or 7.80 s.
    juce::StringArray expected { "=== Room Map Dump ===",
                                 "time=" + lines[1].fromFirstOccurrenceOf ("time=", false, false),
                                 "sr=48000",
                                 "captureLen=374400 (7.80s)",
                                 "noiseFloor=" + fixed (analyzer.noiseFloor, 6) + " speechLevel=" + fixed (analyzer.speechLevel, 6),
                                 "avgRT60=" + fixed (analyzer.avgRT60.load(), 3) + "s",
                                 "suggestedAmount=" + fixed (analyzer.suggestedAmount.load(), 2) + " suggestedTailMs="
                                     + juce::String (juce::roundToInt (analyzer.suggestedTailMs.load())),
                                 "regions=5",
                                 "capturePositions=" + juce::String ((int) chunks.size()),
                                 "  first chunk: captureOffset=0 transportPos=0 numSamples=512",
                                 "  last chunk:  captureOffset=374272 transportPos=374272 numSamples=128",
                                 "  totalPosSamples=374400",
                                 "" };

    for (size_t i = 0; i < regions.size(); ++i)
    {
        const auto& r = regions[i];
        expected.add ("region[" + juce::String ((int) i) + "] start=" + juce::String (r.start) + " end=" + juce::String (r.end)
                      + " core=[" + juce::String (r.coreStart) + ".." + juce::String (r.coreEnd) + "] len=" + juce::String (r.end - r.start)
                      + " conf=" + fixed (r.confidence, 3) + " band=[" + fixed (r.bandDepth[0], 3) + "," + fixed (r.bandDepth[1], 3)
                      + "," + fixed (r.bandDepth[2], 3) + "," + fixed (r.bandDepth[3], 3) + "]");
    }

    // Blank lines go from both lists, so their number and place are not compared.
    lines.removeEmptyStrings (false);
    expected.removeEmptyStrings (false);
    EXPECT_EQ (lines, expected);
    EXPECT_TRUE (lines[1].length() > 10) << "the local time: " << lines[1];
    EXPECT_TRUE (lines[6].startsWith ("suggestedAmount=0.")) << lines[6];

    // One second of silence with an empty chunk list must still end Ready and replace the first
    // dump. The store is filled directly, after beginAnalysis, instead of through playback.
    analyzer.resetToIdle();
    analyzer.prepareForCapture (ReverberantVoice::rate, 1);
    analyzer.beginAnalysis();
    analyzer.capture.assign (48000, 0.0f);
    analyzer.captureLen = 48000;
    analyzer.chunks.clear();
    analyzer.runAnalysis (0.5f);
    ASSERT_EQ (analyzer.state.load(), AnalyzerState::Ready);
    EXPECT_TRUE (desktopText ("corvane_roommap.txt").endsWith ("regions=0\r\ncapturePositions=0\r\n\r\n")) << "the next run's dump, without chunks";
}

TEST_F (RoomMapDump, WithDiagnosticsOffOrWithoutADesktopNothingIsWritten)
{
    for (const auto demoMode : { false, true })
    {
        switchDiagnostics (demoMode);
        const ScopedEnvironment demoSwitch ("CORVANE_DEMO", demoMode ? std::optional<juce::String> ("1") : std::nullopt);
        desktop.deleteRecursively();
        analyseRoomVoice();
        // Folders count as well as files, so recreating the deleted Desktop would fail here too.
        EXPECT_EQ (home.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "demo " << demoMode;
    }

    switchDiagnostics (true);
    desktop.deleteRecursively();
    analyseRoomVoice();
    EXPECT_FALSE (desktop.exists()) << "a missing Desktop folder is left missing";
    EXPECT_EQ (analyzer.regionCount.load(), 5) << "and the analysis is not disturbed";
}
