/*
 * Checks what other users of a noise analyzer see while prepareForCapture swaps a media capture
 * for playback storage. A subclass runs a hook just before the storage is reset, which lets a test
 * act in the middle of the sizing. The finished map must stay readable at that moment, and a new
 * analysis must not claim the analyzer until the sizing has ended.
 */
#include "dsp/clean/analyzers/NoiseAnalyzer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace ZuvovIvez;

namespace
{
// A low rate keeps two minutes of media at 120000 samples.
constexpr double playbackRate = 1000.0;

/** A noise analyzer that runs `duringSizing` while its capture is being sized. */
struct WatchedNoiseAnalyzer : NoiseAnalyzer
{
    std::function<void()> duringSizing;

    void resetCaptureStorage() override
    {
        // The hook is empty while analyseMedia prepares the analyzer; tests set it afterwards, so
        // only the second prepare is observed.
        if (duringSizing)
            duringSizing();
        NoiseAnalyzer::resetCaptureStorage();
    }
};

/** The analyzer as a media analysis leaves it: Ready, with two minutes of media audio in the capture. */
void analyseMedia (WatchedNoiseAnalyzer& analyzer)
{
    analyzer.prepareForCapture (playbackRate, 2);
    analyzer.beginAnalysis();
    const auto length = static_cast<int32_t> (120 * playbackRate);
    analyzer.installMediaCapture (std::vector<float> (static_cast<size_t> (length), 0.1f), { { 0, 0, length } }, playbackRate);

    auto map = std::make_unique<NoiseMap>();
    map->regions = { { 0, length, 0, length, 1.0f, {} } };
    // Marks this map, so a test can tell it from a default one.
    map->humFundamentalHz = 50.0f;
    analyzer.publishResult (std::move (map));
}
} // namespace

TEST (ReadyCaptureSizing, TheCleanupToolsKeepTheMapWhileTheCaptureIsSizedForPlayback)
{
    WatchedNoiseAnalyzer analyzer;
    analyseMedia (analyzer);

    int sizings = 0, sizingsWithoutMap = 0;
    analyzer.duringSizing = [&]
    {
        ++sizings;
        const auto seen = analyzer.pinReadyMap();
        if (! seen || seen->humFundamentalHz != 50.0f)
            ++sizingsWithoutMap;
    };
    analyzer.prepareForCapture (playbackRate, 2);

    // Without this, a hook that did not run would make the next check pass for nothing.
    EXPECT_EQ (sizings, 1);
    EXPECT_EQ (sizingsWithoutMap, 0);
    EXPECT_TRUE (analyzer.isReady());
    EXPECT_EQ (analyzer.regionCount.load(), 1);
    EXPECT_EQ (analyzer.captureLen, 0);
    EXPECT_EQ (analyzer.numChannels, 2);
    EXPECT_EQ (analyzer.capture.capacity(), 0u) << "the media audio is given back";
}

TEST (ReadyCaptureSizing, ANewAnalysisWaitsUntilTheSizingHasEnded)
{
    WatchedNoiseAnalyzer analyzer;
    analyseMedia (analyzer);

    std::atomic<bool> claimed { false };
    std::thread starter;
    // Starts true, so the test cannot pass unless the hook has overwritten it.
    bool claimedDuringSizing = true;
    analyzer.duringSizing = [&]
    {
        starter = std::thread ([&]
                               {
            analyzer.beginAnalysis();
            claimed.store (true); });
        // Gives the other thread time to claim the analyzer if nothing holds it back. Joining here
        // would deadlock, because beginAnalysis waits for the very sizing this hook runs in; the
        // join follows once prepareForCapture has returned.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        claimedDuringSizing = claimed.load();
    };
    analyzer.prepareForCapture (playbackRate, 2);
    starter.join();

    EXPECT_FALSE (claimedDuringSizing);
    EXPECT_TRUE (claimed.load());
    EXPECT_EQ (analyzer.state.load(), AnalyzerState::Analysing);
    EXPECT_EQ (analyzer.capture.capacity(), 0u);
}
