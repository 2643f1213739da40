/*
 * Runs an offline analysis over a click analyzer that already holds played audio and checks which
 * audio the analysis callback is given. The media reader goes first: usable media replace the
 * played capture, no list or unreadable items fall back to it, and a stopped read ends the run
 * without analysing. The tests look at the analyzer inside the callback, where the swap must
 * already be done, and at the outcome and state afterwards. Ready is reached only when the
 * callback publishes a map; the other endings leave Idle.
 */
#include "dsp/clean/analyzers/ClickAnalyzer.h"
#include "dsp/clean/analyzers/NoiseAnalyzer.h"
#include "dsp/clean/analyzers/OfflineAnalysisRun.h"

#include "support/HostSettings.h"
#include "support/PlayedCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ZuvovIvez;

namespace
{
using HostSettings::rate;

/** A click analyzer prepared for stereo playback, holding a few seconds of played capture, taken for a worker. */
struct TakenAnalyzer
{
    ClickAnalyzer analyzer;

    // Appends whole blocks of 480 until the requested time is reached, so a length that is no
    // multiple of 480 is rounded up. At 48 kHz, 2.0 s gives 200 blocks and exactly 96000 samples,
    // which the length check after a failed run relies on. publishResult makes the analyzer Ready,
    // so beginAnalysis has to come last to leave it Analysing.
    explicit TakenAnalyzer (double capturedSeconds)
    {
        analyzer.prepareForCapture (rate, 2);
        PlayedCapture::provideStore (analyzer);
        const std::vector<float> block (480, 0.25f);
        for (int64_t done = 0; done < (int64_t) (capturedSeconds * rate); done += 480)
            analyzer.appendChunk (block.data(), block.data(), 480, 1000 + done);
        analyzer.publishResult (std::make_unique<ClickMap>()); // an earlier map that a media run empties
        analyzer.beginAnalysis();
    }
};

// One chunk at timeline position 96000 covers all the samples. With 0 samples and a file rate of 0
// it stands for a list whose items could not be read.
GatheredMedia mediaOf (size_t samples, double fileRate = 44100.0)
{
    GatheredMedia media;
    media.mono.assign (samples, 0.5f);
    media.chunks = { { 0, 96000, (int32_t) samples } };
    media.firstFileRate = fileRate;
    return media;
}
} // namespace

TEST (OfflineAnalysisRun, MediaReplaceTheCaptureBeforeTheAnalysis)
{
    TakenAnalyzer taken (1.0);
    auto& a = taken.analyzer;
    // Checked first so that the false seen in the callback proves that installing the media
    // cleared it.
    ASSERT_TRUE (a.stereoCaptured);
    bool analysed = false;
    const auto outcome = runOfflineAnalysis (
        a, rate, []
        { return std::optional<GatheredMedia> (mediaOf (30000)); },
        [&]
        {
            analysed = true;
            EXPECT_EQ (a.state.load(), AnalyzerState::Analysing);
            EXPECT_EQ (a.captureLen, 30000);
            EXPECT_EQ (a.capture.front(), 0.5f);
            EXPECT_EQ (a.chunks, (std::vector<ChunkPos> { { 0, 96000, 30000 } }));
            // The media came with a file rate of 44100, yet the capture keeps the rate handed to
            // the run.
            EXPECT_EQ (a.sampleRate, rate);
            EXPECT_EQ (a.numChannels, 1);
            EXPECT_EQ (a.captureLimit, (int64_t) (60 * rate));
            EXPECT_EQ (a.regionCount.load(), 0);
            EXPECT_FALSE (a.stereoCaptured); // the channel captures do not hold the media
            EXPECT_TRUE (a.captureLeft.empty());
            a.publishResult (std::make_unique<ClickMap>());
        });
    EXPECT_EQ (outcome, OfflineRunOutcome::analysedMedia);
    EXPECT_TRUE (analysed);
    EXPECT_EQ (a.state.load(), AnalyzerState::Ready);
}

TEST (OfflineAnalysisRun, WithoutUsableMediaThePlayedCaptureIsAnalysedWhenLongEnough)
{
    struct Case
    {
        const char* name;
        double captured;
        std::optional<GatheredMedia> media;
        OfflineRunOutcome outcome;
    };
    // A list that yields no samples is a different input from no list at all (nullopt), but both
    // must lead to the same fallback.
    auto unreadable = mediaOf (0, 0.0);
    const Case cases[] { { "no list, 2 s played", 2.0, std::nullopt, OfflineRunOutcome::analysedCapture },
                         { "no list, 0.4 s played", 0.4, std::nullopt, OfflineRunOutcome::tooLittleAudio },
                         { "unreadable items, 2 s played", 2.0, unreadable, OfflineRunOutcome::analysedCapture },
                         { "unreadable items, 0.4 s played", 0.4, unreadable, OfflineRunOutcome::tooLittleAudio } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TakenAnalyzer taken (c.captured);
        // Noted before the run, so the callback can tell that the fallback left the capture at its
        // length.
        const auto played = taken.analyzer.captureLen;
        int analysed = 0;
        const auto outcome = runOfflineAnalysis (
            taken.analyzer, rate, [&]
            { return c.media; },
            [&]
            {
                ++analysed;
                EXPECT_EQ (taken.analyzer.captureLen, played); // as the audio thread left it
            });
        EXPECT_EQ (outcome, c.outcome);
        // Too little audio must not reach the callback at all; a long enough capture must reach it
        // exactly once.
        EXPECT_EQ (analysed, c.outcome == OfflineRunOutcome::analysedCapture ? 1 : 0);
        EXPECT_EQ (taken.analyzer.state.load(), AnalyzerState::Idle); // the analysis published nothing
    }
}

TEST (OfflineAnalysisRun, AStoppedReadOrAnExceptionEndsIdle)
{
    // The media hold 30000 usable samples, so only the stopped flag can end this run early.
    auto stopped = mediaOf (30000);
    stopped.stopped = true;
    {
        TakenAnalyzer taken (2.0);
        bool analysed = false;
        EXPECT_EQ (runOfflineAnalysis (
                       taken.analyzer, rate, [&]
                       { return std::optional<GatheredMedia> (stopped); },
                       [&]
                       { analysed = true; }),
                   OfflineRunOutcome::stopped);
        EXPECT_FALSE (analysed); // neither the media nor the played capture
        EXPECT_EQ (taken.analyzer.state.load(), AnalyzerState::Idle);
    }

    struct Case
    {
        std::function<void()> analyse;
        // nullopt stands for a thrown value that carries no text, such as the int 42; the hook
        // then gets a null pointer.
        std::optional<std::string> message;
    };
    for (const auto& c : { Case { []
                                  { throw std::runtime_error ("out of luck"); },
                                  "out of luck" },
                           Case { []
                                  { throw 42; },
                                  std::nullopt } })
    {
        TakenAnalyzer taken (2.0);
        // Starts as a text neither case expects, so a hook that is not called fails both cases,
        // including the one that expects nullopt.
        std::optional<std::string> heard = "nothing";
        OfflineRunHooks hooks;
        hooks.failed = [&] (const char* message)
        { heard = message != nullptr ? std::optional<std::string> (message) : std::nullopt; };
        // With an empty media reader the run goes straight to the 2 s of played audio, so the
        // exception comes from the analysis callback itself.
        EXPECT_EQ (runOfflineAnalysis (taken.analyzer, rate, {}, c.analyse, hooks), OfflineRunOutcome::failed);
        EXPECT_EQ (heard, c.message);
        EXPECT_EQ (taken.analyzer.state.load(), AnalyzerState::Idle);
        EXPECT_EQ (taken.analyzer.captureLen, (int64_t) (2.0 * rate)); // kept, and reserved for more playback
        EXPECT_TRUE (taken.analyzer.holdsCaptureStore());
    }
}
