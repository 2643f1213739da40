// Built as its own executable under ThreadSanitizer (corvane_tsan_tests): the analysis workers' runs against a
// simulated audio thread. Starters take an analyzer and start a worker that reads "media" into its capture (or keeps
// the played capture) and analyses it, while stops and resets ask workers to end and join them, the capture sizing
// of the processor's timer comes and goes, and the audio thread appends and follows the maps at block rate. Any
// data race in the hand-over fails the run.

#include "dsp/clean/analyzers/AnalyzerCapture.h"
#include "dsp/clean/analyzers/OfflineAnalysisRun.h"
#include "tsan/support/WorkShares.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using namespace ZuvovIvez;

namespace
{
constexpr double rate = 8000.0;
constexpr int blockSize = 128;

/** One worker: a thread with an exit request that the owner raises before it joins. */
struct Worker
{
    // Atomic because the owner sets it while the worker's thread polls it.
    std::atomic<bool> exitRequested { false };
    std::thread thread;

    // Raises the flag before the join, so a worker in the middle of its loop ends early instead of
    // running to the end. The flag is cleared only after the join: earlier, the old worker could
    // miss it, and left raised, it would stop the next run at once. On a worker that was never
    // started the join is skipped.
    void stop()
    {
        exitRequested.store (true);
        if (thread.joinable())
            thread.join();
        exitRequested.store (false);
    }
};

// Builds one to four items of 2000 to 7999 samples in a single mono buffer, with one chunk per
// item. Item counts of 3000 and 5000 give the chunks { 0, 0, 3000 } and { 3000, 20000, 5000 }.
// Since no item reaches 20000 samples, the chunks never overlap on the transport.
GatheredMedia readMedia (std::mt19937& random, const std::atomic<bool>& exitRequested)
{
    GatheredMedia media;
    const int items = 1 + static_cast<int> (random() % 4);
    for (int i = 0; i < items; ++i)
    {
        // Checked between items, so a stop waits for at most one insertion. What was read so far
        // goes back marked as stopped, with the file rate not filled in.
        if (exitRequested.load())
        {
            media.stopped = true;
            return media;
        }
        // Taken before the insertion, while the size is still the index of this item's first
        // sample.
        const auto base = static_cast<int64_t> (media.mono.size());
        const int count = 2000 + static_cast<int> (random() % 6000);
        media.mono.insert (media.mono.end(), static_cast<size_t> (count), 0.1f * static_cast<float> (i));
        media.chunks.push_back ({ base, 20000 * static_cast<int64_t> (i), count });
    }
    media.firstFileRate = 44100.0;
    return media;
}

/** Reads the capture, hears the exit request, and publishes a map of one region per chunk. */
template <typename Map, typename Analyzer, typename MakeRegion>
void analyse (Analyzer& analyzer, const std::atomic<bool>& exitRequested, MakeRegion&& makeRegion)
{
    // Only this thread can reach the map while regions are added; the move into publishResult
    // gives it away complete.
    auto map = std::make_unique<Map>();
    float sum = 0.0f;
    for (int64_t i = 0; i < analyzer.captureLen; ++i)
    {
        sum += analyzer.capture[static_cast<size_t> (i)];
        // Polled every 1024 samples, which bounds how long a joining owner waits. This way out
        // ends the analysis without publishing, while an empty capture skips the loop and
        // publishes a map.
        if (i % 1024 == 0 && exitRequested.load())
        {
            analyzer.endAnalysisIdle();
            return;
        }
    }
    for (const auto& chunk : analyzer.chunks)
        map->regions.push_back (makeRegion (chunk, sum));
    analyzer.publishResult (std::move (map));
}

// Joins the previous run first, because assigning to a std::thread that is still joinable
// terminates the program. The analysis is begun on the calling thread, before the new worker
// exists. This function returns while the worker runs, so the analyzer and the worker must outlive
// the thread, and everything else is captured by value.
template <typename Map, typename Analyzer, typename MakeRegion>
void startRun (Analyzer& analyzer, Worker& worker, std::mt19937& random, bool withMedia, MakeRegion makeRegion)
{
    worker.stop();
    analyzer.beginAnalysis();
    // The worker gets a seed rather than the generator, which two threads must not draw from at
    // once.
    const auto seed = random();
    worker.thread = std::thread ([&analyzer, &worker, seed, withMedia, makeRegion]
                                 {
        std::mt19937 own (seed);
        const auto media = [&]() -> std::optional<GatheredMedia>
        {
            if (! withMedia)
                return std::nullopt;
            return readMedia (own, worker.exitRequested);
        };
        runOfflineAnalysis (analyzer, rate, media, [&] { analyse<Map> (analyzer, worker.exitRequested, makeRegion); }); });
}
} // namespace

TEST (OfflineAnalysisRuns, StartersWorkersAndTheAudioThreadNeverRace)
{
    BreathAnalyzer breath;
    RoomAnalyzer room;
    NoiseAnalyzer noise;
    ClickAnalyzer click;
    for (TrackAnalyzerBase* analyzer : { static_cast<TrackAnalyzerBase*> (&breath), static_cast<TrackAnalyzerBase*> (&room),
                                         static_cast<TrackAnalyzerBase*> (&noise), static_cast<TrackAnalyzerBase*> (&click) })
        analyzer->prepareForCapture (rate, 2);
    provideCaptureStores (breath, room, noise, click);

    const auto roomRegion = [] (const ChunkPos& c, float)
    { return RoomRegion { c.transportPos, c.transportPos + c.numSamples, c.transportPos, c.transportPos, 1.0f, { 0.5f, 0.5f, 0.5f, 0.5f } }; };
    const auto noiseRegion = [] (const ChunkPos& c, float)
    { return NoiseRegion { c.transportPos, c.transportPos + 1, c.transportPos, c.transportPos, 1.0f, {} }; };
    const auto clickRegion = [] (const ChunkPos& c, float)
    { return ClickRegion { c.transportPos, 4, 1.0f, 1.0f, 0 }; };
    // The sum goes into the region, so the published map depends on the samples the worker read.
    const auto breathRegion = [] (const ChunkPos& c, float sum)
    { return BreathRegion { c.transportPos, c.transportPos + c.numSamples, c.transportPos, c.transportPos + c.numSamples, 0.5f, sum }; };

    std::atomic<bool> running { true };
    std::atomic<int64_t> blocks { 0 }, starts { 0 };

    std::thread audio ([&]
                       {
        std::vector<float> left (blockSize, 0.25f), right (blockSize, -0.25f);
        int64_t position = 0;
        double sink = 0.0;
        while (running.load())
        {
            // Each block is captured first, and then the maps are followed at the same position.
            captureChunkForIdleAnalyzers (breath, room, noise, click, left.data(), right.data(), blockSize, position, true);
            {
                // The inner braces end both pins before the thread sleeps. Either pin can be
                // empty, so it is tested before its map is read.
                const auto clicks = click.pinReadyMap();
                const auto noiseMap = noise.pinReadyMap();
                sink += clicks && ! clicks->regions.empty() ? static_cast<double> (clicks->regions.back().position) : 0.0;
                sink += noiseMap ? noiseMap->bandFloorDb[0] : 0.0f;
                for (int i = 0; i < blockSize; i += 16)
                    sink += breath.queryPosition (position + i) + room.queryPosition (position + i).maxDepth;
            }
            // Media chunks end below 68000, so each lap passes over their regions again. 200000 is
            // not a multiple of 128: the second lap starts at 64, which shifts the block edges
            // against the regions.
            position = (position + blockSize) % 200000;
            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
        EXPECT_TRUE (std::isfinite (sink)); });

    // The message thread: starters, stops, resets and the timer's capture sizing and capture store hand-over.
    std::thread messages ([&]
                          {
        std::mt19937 random (99);
        // Owned by this thread alone, so starting and joining them needs no lock.
        Worker roomWorker, noiseWorker, clickWorker, breathWorker;
        while (running.load())
        {
            const bool withMedia = random() % 3 != 0;
            switch (random() % 8)
            {
                case 0: startRun<RoomMap> (room, roomWorker, random, withMedia, roomRegion); break;
                case 1: startRun<NoiseMap> (noise, noiseWorker, random, withMedia, noiseRegion); break;
                case 2: startRun<ClickMap> (click, clickWorker, random, withMedia, clickRegion); break;
                case 3:
                    breathWorker.stop();
                    if (breath.tryBeginAnalysis())
                    {
                        // startRun begins the analysis itself, so the claim just won is given back
                        // first. Breath runs without media and keeps the played capture.
                        breath.endAnalysisIdle();
                        startRun<BreathMap> (breath, breathWorker, random, false, breathRegion);
                    }
                    break;
                case 4:
                    // Raised before the join, so the flag can change while a click run is still
                    // going. The room case below resets without it.
                    click.resetPending.store (true);
                    clickWorker.stop();
                    click.resetToIdle();
                    break;
                case 5:
                    roomWorker.stop();
                    room.resetToIdle();
                    break;
                case 6: noiseWorker.stop(); break;
                default:
                    for (TrackAnalyzerBase* analyzer : { static_cast<TrackAnalyzerBase*> (&room), static_cast<TrackAnalyzerBase*> (&click) })
                        analyzer->prepareForCapture (rate, 2); // leaves an Analysing analyzer alone
                    break;
            }
            // Done after every step, so it also meets a worker that was started a moment ago.
            provideCaptureStores (breath, room, noise, click); // the timer's hand-over, while the Clean section is on
            starts.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
        // A std::thread destroyed while joinable terminates the program, so the workers are joined
        // before they go out of scope.
        for (auto* worker : { &roomWorker, &noiseWorker, &clickWorker, &breathWorker })
            worker->stop(); });

    // waitFor asks for more than each count, the same strict bound that the checks after the joins
    // use.
    EXPECT_TRUE (WorkShares::waitFor (std::chrono::seconds (4), { { blocks, 200 }, { starts, 100 } }))
        << blocks.load() << " blocks, " << starts.load() << " starts";
    running.store (false);
    audio.join();
    messages.join();

    EXPECT_GT (blocks.load(), 200);
    EXPECT_GT (starts.load(), 100);
    // The message thread has joined its workers by now, so an analyzer still Analysing would mean
    // that a run ended without publishing or going idle.
    for (TrackAnalyzerBase* analyzer : { static_cast<TrackAnalyzerBase*> (&breath), static_cast<TrackAnalyzerBase*> (&room),
                                         static_cast<TrackAnalyzerBase*> (&noise), static_cast<TrackAnalyzerBase*> (&click) })
        EXPECT_NE (analyzer->state.load(), AnalyzerState::Analysing);
}
