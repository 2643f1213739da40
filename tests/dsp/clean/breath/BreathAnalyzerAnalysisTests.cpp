/*
 * Runs the whole breath analysis on synthetic takes and noise and checks the state it ends in, the
 * map it publishes and the files it writes. Each test claims the analyzer through the fixture,
 * which fills the capture store directly instead of playing audio into it, and then calls
 * runAnalysis on the same thread. An analyzer that has already run goes back to idle before the
 * next claim. Diagnostic files land in a home folder belonging to the test, so logs can be read
 * back and their absence checked.
 */
#include "dsp/clean/analyzers/BreathAnalyzer.h"
#include "support/BreathTake.h"
#include "support/DesktopHome.h"
#include "support/HostSettings.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

using namespace ZuvovIvez;

namespace
{
using HostSettings::rate;

/** Every test runs with a home folder of its own and a breath analyzer. */
class BreathAnalysisRun : public DesktopHome
{
protected:
    BreathAnalyzer analyzer;

    /** Claims the analyzer with this capture and chunk list. */
    void capture (std::vector<float> samples, std::vector<ChunkPos> chunks)
    {
        analyzer.prepareForCapture (rate, 1);
        analyzer.beginAnalysis();
        // The length is taken before the samples are moved away; afterwards the vector could no
        // longer be relied on for its size.
        analyzer.captureLen = (int64_t) samples.size();
        analyzer.capture = std::move (samples);
        analyzer.chunks = std::move (chunks);
    }

    /** Claims the analyzer with a synthetic take as one chunk at the timeline's start. */
    BreathTakes::Take captureTake (double seconds = 8.0)
    {
        auto take = BreathTakes::makeTake (rate, seconds, 5);
        // The samples are copied into the analyzer, so the returned take stays whole for
        // comparison. With capture sample 0 at timeline position 0, positions in the take are also
        // timeline positions.
        capture (take.samples, { { 0, 0, (int32_t) take.samples.size() } });
        return take;
    }
};

std::vector<float> noise (int n, juce::int64 seed)
{
    // The pointer pair copies the samples into the vector before the buffer is destroyed.
    const auto buffer = Signals::noise (seed, 1, n, 0.2f);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + n };
}
} // namespace

TEST_F (BreathAnalysisRun, NeedsAFifthOfASecondOfCapture)
{
    switchDiagnostics (true);

    // 9600 samples are exactly 0.2 s at 48 kHz. The shorter capture comes last, so the log holds
    // both runs and the progress checked at the end is the one left by the refused run.
    for (const int samples : { 9600, 9599 })
    {
        analyzer.resetToIdle();
        capture (noise (samples, samples), { { 0, 0, samples } });
        analyzer.runAnalysis (0.5f);
        EXPECT_EQ (analyzer.state.load(), samples == 9600 ? AnalyzerState::Ready : AnalyzerState::Idle) << samples;
    }

    const auto log = desktopText ("corvane_analysis_log.txt");
    // The dash in the message is outside ASCII, so its bytes have to be read as UTF-8. The length
    // prints as 0.200s even for 9599 samples because of rounding.
    EXPECT_TRUE (log.contains (juce::String::fromUTF8 ("captureLen=9599 (0.200s) sr=48000 sensitivity=0.50 chunks=1\r\nTOO SHORT \xe2\x80\x94 returning to Idle\r\n")))
        << log;
    EXPECT_EQ (log.indexOf ("TOO SHORT"), log.lastIndexOf ("TOO SHORT")) << "only the short run";
    EXPECT_EQ (analyzer.progress.load(), 0.0f);
}

TEST_F (BreathAnalysisRun, NeedsAThousandAndTwentyFourSamplesOnceCompacted)
{
    switchDiagnostics (true);

    // 9000 samples played over by a later take of 1023 (or 1024) samples at the same place.
    capture (noise (10023, 1), { { 0, 0, 9000 }, { 9000, 0, 1023 } });
    // The 10023 samples pass the first length check, but compaction drops the earlier chunk whole,
    // including the 7977 samples that were not played over. That leaves 1023, one too few. With
    // 1024 the log reports 1024 / 256 = 4 frames, which shows that nothing of the earlier chunk
    // was kept.
    analyzer.runAnalysis (0.5f);
    EXPECT_EQ (analyzer.state.load(), AnalyzerState::Idle);
    EXPECT_FALSE (desktop.getChildFile ("corvane_analysis_log.txt").exists()) << "no log on this way out";

    analyzer.resetToIdle();
    capture (noise (10024, 1), { { 0, 0, 9000 }, { 9000, 0, 1024 } });
    analyzer.runAnalysis (0.5f);
    EXPECT_EQ (analyzer.state.load(), AnalyzerState::Ready);
    EXPECT_TRUE (desktopText ("corvane_analysis_log.txt").contains ("Step2: 4 frames "));
}

TEST_F (BreathAnalysisRun, PassageCapturedTwiceKeepsTheLaterTake)
{
    auto samples = noise (40000, 2);
    capture (samples, { { 0, 5000, 20000 }, { 20000, 5000, 20000 } });
    analyzer.runAnalysis (0.5f);

    ASSERT_EQ (analyzer.state.load(), AnalyzerState::Ready);
    // Only the second half of the store survives, and its chunk is moved from capture offset 20000
    // to 0 while its timeline position stays at 5000.
    EXPECT_EQ (analyzer.capture, std::vector<float> (samples.begin() + 20000, samples.end()));
    EXPECT_EQ (analyzer.chunks, (std::vector<ChunkPos> { { 0, 5000, 20000 } }));
}

TEST_F (BreathAnalysisRun, TakeEndsReadyWithEveryRegionConfirmedByTheLookup)
{
    const auto take = captureTake();
    // An impossible count, so that the comparison below passes only if the run itself stores one.
    analyzer.verifiedRegionCount = -1;
    analyzer.runAnalysis (0.5f);

    ASSERT_EQ (analyzer.state.load(), AnalyzerState::Ready);
    EXPECT_EQ (analyzer.progress.load(), 1.0f);
    // One breath may be missed; the map need not match the take exactly.
    EXPECT_GE (analyzer.regionCount.load(), (int) take.breaths.size() - 1);
    EXPECT_EQ (analyzer.verifiedRegionCount.load(), analyzer.regionCount.load());
    EXPECT_GT (analyzer.speechLevel, 5.0f * analyzer.noiseFloor);
    EXPECT_GE (analyzer.gapAmbient, analyzer.noiseFloor);

    const auto middle = [&take] (size_t b)
    { return (take.breaths[b].start + take.breaths[b].end) / 2; };
    EXPECT_GT (analyzer.queryPosition (middle (0)), 0.9f);
    EXPECT_EQ (analyzer.queryPosition ((take.syllables[0].start + take.syllables[0].end) / 2), 0.0f);
}

TEST_F (BreathAnalysisRun, MapDoesNotDependOnTheHostBlockSize)
{
    // Blocks that go on from each other on the timeline are measured as one stretch: only where the timeline jumps
    // do the filters start from rest.
    const auto take = BreathTakes::makeTake (rate, 8.0, 5);
    const auto regionsCapturedIn = [&] (int blockSize)
    {
        std::vector<ChunkPos> chunks;
        // The last block is cut to what is left: blocks of 4096 fill 384000 samples with 93 whole
        // ones and one of 3072.
        for (int64_t offset = 0; offset < (int64_t) take.samples.size(); offset += blockSize)
            chunks.push_back ({ offset, offset, (int32_t) std::min<int64_t> (blockSize, (int64_t) take.samples.size() - offset) });
        analyzer.resetToIdle();
        capture (take.samples, chunks);
        analyzer.runAnalysis (0.5f);
        return analyzer.map.read ([] (const BreathMap& map)
                                  { return map.regions; });
    };

    const auto whole = regionsCapturedIn ((int) take.samples.size());
    // Without this, two empty maps would count as equal and the comparison would prove nothing.
    ASSERT_FALSE (whole.empty());
    // The sizes include one smaller than a frame of 256 samples, one that is no multiple of it and
    // one of 16 whole frames.
    for (const int blockSize : { 64, 480, 4096 })
    {
        const auto blocks = regionsCapturedIn (blockSize);
        ASSERT_EQ (blocks.size(), whole.size()) << blockSize;
        for (size_t r = 0; r < whole.size(); ++r)
        {
            EXPECT_EQ (blocks[r].start, whole[r].start) << blockSize;
            EXPECT_EQ (blocks[r].end, whole[r].end) << blockSize;
            // Confidence is compared exactly, so even a small difference in filter state at a
            // block boundary would show.
            EXPECT_EQ (blocks[r].confidence, whole[r].confidence) << blockSize;
        }
    }
}

TEST_F (BreathAnalysisRun, StopRequestEndsIdleAtAnyPoint)
{
    for (const int allowedChecks : { 0, 1, 2, 3, 5, 8 })
    {
        analyzer.resetToIdle();
        const auto take = captureTake();
        int checks = 0;
        // The counter lets the given number of checks pass and asks to stop from the next one on:
        // 0 stops at the first check, 8 at the ninth. The analysis therefore has to check more
        // than eight times on this take.
        analyzer.runAnalysis (0.5f, [&]
                              { return checks++ >= allowedChecks; });

        EXPECT_EQ (analyzer.state.load(), AnalyzerState::Idle) << allowedChecks;
        EXPECT_EQ (analyzer.captureLen, (int64_t) take.samples.size()) << "the played capture stays for the next run";
        EXPECT_TRUE (analyzer.holdsCaptureStore()) << "and takes more playback";
        EXPECT_TRUE (analyzer.map.read ([] (const BreathMap& map)
                                        { return map.regions.empty(); }));
    }
}

TEST_F (BreathAnalysisRun, DoesNothingUnlessAnalysing)
{
    captureTake();
    analyzer.endAnalysisIdle();
    // A marker different from the take's real length; a run that went ahead in the wrong state
    // could change it.
    analyzer.captureLen = 50000;
    analyzer.runAnalysis (0.5f);
    EXPECT_EQ (analyzer.state.load(), AnalyzerState::Idle);
    EXPECT_EQ (analyzer.captureLen, 50000);
}

TEST_F (BreathAnalysisRun, WithDiagnosticsOffNoFileIsWritten)
{
    for (const auto demoMode : { false, true })
    {
        switchDiagnostics (demoMode);
        const ScopedEnvironment demoSwitch ("CORVANE_DEMO", demoMode ? std::optional<juce::String> ("1") : std::nullopt);
        desktop.deleteRecursively();

        // The first length leaves by the too-short exit, the second is long enough to be analysed,
        // so both ways are tried without any file appearing.
        for (const int samples : { 9599, 100000 })
        {
            analyzer.resetToIdle();
            capture (noise (samples, 3), { { 0, 0, samples } });
            analyzer.runAnalysis (0.5f);
        }

        EXPECT_EQ (home.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "demo " << demoMode;
    }
}

TEST_F (BreathAnalysisRun, WithDiagnosticsOnWritesTheLogTheCaptureAndBothDumps)
{
    switchDiagnostics (true);
    const auto wavFile = desktop.getChildFile ("corvane_capture_debug.wav");
    // The older file has 4.4 million bytes, well above the size limit checked below, so leftovers
    // from it would be noticed.
    wavFile.replaceWithText (juce::String::repeatedString ("an older, longer file ", 200000));
    const auto take = captureTake();
    analyzer.runAnalysis (0.5f);
    ASSERT_EQ (analyzer.state.load(), AnalyzerState::Ready);

    // The log, line by line, with CR LF endings.
    juce::StringArray lines;
    // Splitting at the line feed alone keeps the carriage return on each line, where the loop can
    // check it. The first expected entry is a bare carriage return because the log entry opens
    // with an empty line.
    lines.addTokens (desktopText ("corvane_analysis_log.txt"), "\n", "");
    const juce::String expectedStarts[] { "\r", "=== BreathAnalyzer::runAnalysis ", "ML enabled=false (in-process forest, selfTest=",
                                          "captureLen=384000 (8.000s) sr=48000 sensitivity=0.50 chunks=1", "Step2: 1500 frames maxScore=",
                                          "AudioCheck: first 10000 samples RMS=", "Capture debug WAV written: " + wavFile.getFullPathName() + " samples=384000",
                                          "Step3: noiseFloor=", "Step4: gapFrames=", "Frame dump written to Desktop/corvane_frame_dump.txt",
                                          "DONE: " + juce::String (analyzer.regionCount.load()) + " breath regions found" };
    ASSERT_GE (lines.size(), (int) std::size (expectedStarts));
    for (int i = 0; i < (int) std::size (expectedStarts); ++i)
    {
        EXPECT_TRUE (lines[i].startsWith (expectedStarts[i])) << lines[i];
        EXPECT_TRUE (lines[i].endsWith ("\r")) << lines[i];
    }

    // The capture as 24-bit mono WAV, in place of the older file.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (wavFile));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, rate);
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) take.samples.size());
    // Three bytes a sample, with 1000 bytes to spare for the header.
    EXPECT_LT (wavFile.getSize(), 384000 * 3 + 1000);
    juce::AudioBuffer<float> read (1, 1000);
    reader->read (&read, 0, 1000, 20000, true, false);
    // Reading starts at sample 20000, so index 500 is sample 20500 of the take. The tolerance
    // leaves room for 24-bit rounding, whose step is about 1.2e-7.
    EXPECT_NEAR (read.getSample (0, 500), take.samples[20500], 1.0e-6f);

    const auto frameDump = desktopText ("corvane_frame_dump.txt");
    EXPECT_TRUE (frameDump.startsWith ("=== Frame Dump ")) << frameDump.substring (0, 200);
    EXPECT_TRUE (frameDump.contains ("\r\nnumFrames=1500 gapAmbient="));
    EXPECT_TRUE (frameDump.contains ("\r\nTop scoring gap frames (max 30):\r\n  frame="));
    EXPECT_TRUE (frameDump.contains ("\r\nGap frame energy distribution:\r\n  0-2x ambient: "));
    EXPECT_TRUE (frameDump.contains ("\r\nGap-to-speech transitions (20 frames context):\r\n  Speech starts at frame "));

    const auto count = juce::String (analyzer.regionCount.load());
    const auto mapDump = desktopText ("corvane_breathmap.txt");
    EXPECT_TRUE (mapDump.startsWith ("=== Breath Map Dump ===\r\ntime=")) << mapDump.substring (0, 200);
    EXPECT_TRUE (mapDump.contains ("\r\nsr=48000\r\ncaptureLen=384000 (8.000s)\r\n"));
    // Both self-test numbers equal the region count: every region was found again by the lookup.
    EXPECT_TRUE (mapDump.contains ("\r\nregions=" + count + "\r\nselfTest=" + count + "/" + count + "\r\ncapturePositions=1\r\n"));
    EXPECT_TRUE (mapDump.contains ("  first chunk: captureOffset=0 transportPos=0 numSamples=384000\r\n"));
    EXPECT_TRUE (mapDump.contains ("\r\nregion[0] start="));
}

TEST_F (BreathAnalysisRun, AnalysisLogIsAppendedAndStartedAnewOnceFull)
{
    switchDiagnostics (true);
    const auto logFile = desktop.getChildFile ("corvane_analysis_log.txt");

    // A log of 200000 bytes is still appended to, and one byte more makes the next run start it
    // anew. The short capture keeps the runs brief and gives the log a known last line in both
    // cases.
    for (const auto oldSize : { 200000, 200001 })
    {
        logFile.replaceWithText (juce::String::repeatedString ("x", oldSize));
        analyzer.resetToIdle();
        capture (noise (9599, 4), { { 0, 0, 9599 } });
        analyzer.runAnalysis (0.5f);

        const auto text = logFile.loadFileAsString();
        EXPECT_EQ (text.startsWith ("x"), oldSize < 200001) << oldSize;
        EXPECT_TRUE (text.endsWith ("returning to Idle\r\n")) << oldSize;
    }
}
