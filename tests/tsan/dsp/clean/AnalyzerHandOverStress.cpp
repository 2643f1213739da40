// Built as its own executable under ThreadSanitizer (corvane_tsan_tests): a simulated audio thread captures and
// looks maps up at block rate while other threads start, finish, install, reset, restore, prepare and save the
// analyses. Any data race in the hand-over fails the run.

#include "dsp/clean/analyzers/AnalyzerCapture.h"
#include "dsp/clean/analyzers/MapRecords.h"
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
// At 8000 Hz a block is 32 ms of audio, while the audio loop sleeps only 300 microseconds between
// blocks, so positions advance far faster than in real time.
constexpr int blockSize = 256;
constexpr auto runTime = std::chrono::seconds (4);

// One instance is shared by reference between all the threads of the test. The test puts no lock
// around it, so the analyzers must do all the synchronising themselves.
struct Analyzers
{
    BreathAnalyzer breath;
    RoomAnalyzer room;
    NoiseAnalyzer noise;
    ClickAnalyzer click;
};

/** What a worker does with its claimed analyzer: reads the capture and turns chunk positions into regions. */
template <typename Map, typename Analyzer, typename MakeRegion>
void analyse (Analyzer& analyzer, MakeRegion&& makeRegion)
{
    auto map = std::make_unique<Map>();
    float sum = 0.0f;

    // Plain, unlocked reads of the whole capture: if the audio thread could still write to it
    // after the claim, ThreadSanitizer would see the conflict here.
    for (int64_t i = 0; i < analyzer.captureLen; ++i)
        sum += analyzer.capture[static_cast<size_t> (i)];

    for (const auto& chunk : analyzer.chunks)
        map->regions.push_back (makeRegion (chunk, sum));

    // Analyses replace the capture by a compacted copy.
    analyzer.capture.assign (analyzer.capture.begin(), analyzer.capture.begin() + analyzer.captureLen / 2);
    // May move the samples to a smaller allocation, so a pointer kept from before the analysis
    // would then point at freed memory.
    analyzer.capture.shrink_to_fit();
    // The length must follow the halved buffer: 1001 captured samples leave 500.
    analyzer.captureLen = static_cast<int64_t> (analyzer.capture.size());
    // Comes last, once buffer and length agree again, because publishing hands the result over;
    // the map is moved out and can't be used here afterwards.
    analyzer.publishResult (std::move (map));
}

// Only the control thread calls this, so two steps never overlap and the generator needs no
// protection. It is passed by reference so that each step continues the same sequence.
void runOneControlStep (Analyzers& a, std::mt19937& random, const std::vector<uint8_t>& breathRecord,
                        const std::vector<uint8_t>& roomRecord, const std::vector<uint8_t>& noiseRecord)
{
    // A chunk of 256 samples at 512 becomes a region from 512 to 768. The sum of the capture is
    // stored in the region, which gives the reads in analyse a use.
    const auto breathRegion = [] (const ChunkPos& c, float sum)
    {
        return BreathRegion { c.transportPos, c.transportPos + c.numSamples, c.transportPos, c.transportPos + c.numSamples, 0.5f, sum };
    };
    const auto roomRegion = [] (const ChunkPos& c, float)
    {
        return RoomRegion { c.transportPos, c.transportPos + c.numSamples, c.transportPos, c.transportPos, 1.0f, { 0.5f, 0.5f, 0.5f, 0.5f } };
    };
    const auto noiseRegion = [] (const ChunkPos& c, float)
    { return NoiseRegion { c.transportPos, c.transportPos + 1, c.transportPos, c.transportPos, 1.0f, {} }; };
    const auto clickRegion = [] (const ChunkPos& c, float)
    { return ClickRegion { c.transportPos, 4, 1.0f, 1.0f, 0 }; };

    switch (random() % 9)
    {
        case 0:
            a.breath.beginAnalysis();
            analyse<BreathMap> (a.breath, breathRegion);
            break;
        case 1:
            a.room.beginAnalysis();
            analyse<RoomMap> (a.room, roomRegion);
            break;
        case 2:
            // The claim can be refused; the capture is then left alone and the step does nothing.
            if (a.noise.tryBeginAnalysis())
                analyse<NoiseMap> (a.noise, noiseRegion);
            break;
        case 3:
            // Half of these analyses end with a published map and half without a result, so both
            // ways out of a claim are exercised.
            a.click.beginAnalysis();
            if (random() % 2 == 0)
                analyse<ClickMap> (a.click, clickRegion);
            else
                a.click.endAnalysisIdle();
            break;
        case 4: restoreMapRecord (a.breath, breathRecord.data(), breathRecord.size(), rate); break;
        case 5:
            restoreMapRecord (a.room, roomRecord.data(), roomRecord.size(), rate);
            restoreMapRecord (a.noise, noiseRecord.data(), noiseRecord.size(), 0.0);
            break;
        case 6:
            a.breath.resetToIdle();
            a.click.resetToIdle();
            break;
        case 7:
            a.room.restoreEmpty();
            a.noise.resetToIdle();
            break;
        default:
            // The casts give the list a single element type, without which it could not be
            // deduced. The rate is drawn per analyzer, so one may switch to 8001 Hz while the
            // other stays at 8000.
            for (TrackAnalyzerBase* analyzer : { static_cast<TrackAnalyzerBase*> (&a.breath), static_cast<TrackAnalyzerBase*> (&a.click) })
                analyzer->prepareForCapture (random() % 2 == 0 ? rate : rate + 1.0, 2);
            break;
    }
}
} // namespace

TEST (AnalyzerHandOver, AudioThreadAndControlThreadsNeverRace)
{
    Analyzers a;

    // Preparation and the first hand-over of stores happen before any thread starts, so the first
    // block already finds them done.
    for (TrackAnalyzerBase* analyzer : { static_cast<TrackAnalyzerBase*> (&a.breath), static_cast<TrackAnalyzerBase*> (&a.room),
                                         static_cast<TrackAnalyzerBase*> (&a.noise), static_cast<TrackAnalyzerBase*> (&a.click) })
        analyzer->prepareForCapture (rate, 2);
    provideCaptureStores (a.breath, a.room, a.noise, a.click);

    BreathMap breathMap;
    breathMap.sampleRate = rate;
    breathMap.regions = { { 0, 4000, 100, 3900, 0.9f, 0.5f } };
    RoomMap roomMap;
    roomMap.sampleRate = rate;
    roomMap.regions = { { 0, 40000, 3000, 30000, 0.9f, { 0.1f, 0.2f, 0.3f, 0.4f } } };
    NoiseMap noiseMap;
    noiseMap.sampleRate = rate;
    noiseMap.humFundamentalHz = 60.0f;
    // Encoded once up front; afterwards the records are only read, by the control thread.
    const auto breathRecord = encodeMapRecord (breathMap);
    const auto roomRecord = encodeMapRecord (roomMap);
    const auto noiseRecord = encodeMapRecord (noiseMap);

    std::atomic<bool> running { true };
    std::atomic<int64_t> blocks { 0 }, controlSteps { 0 }, saves { 0 };

    std::thread audio ([&]
                       {
        std::vector<float> left (blockSize, 0.25f), right (blockSize, -0.25f);
        int64_t position = 0;
        double sink = 0.0;

        while (running.load())
        {
            captureChunkForIdleAnalyzers (a.breath, a.room, a.noise, a.click, left.data(), right.data(), blockSize, position, true);

            {
                // The pins last until the end of this inner block, so none is held during the
                // sleep. The two ready maps may be absent and are tested before use.
                const auto noise = a.noise.pinReadyMap();
                const auto clicks = a.click.pinReadyMap();
                const auto breathStats = a.breath.pinMap();
                sink += noise ? noise->humFundamentalHz + noise->bandFloorDb[0] : 0.0f;
                sink += clicks && ! clicks->regions.empty() ? static_cast<double> (clicks->regions.back().position) : 0.0;
                sink += breathStats->regions.empty() ? 0.0 : static_cast<double> (breathStats->regions.front().start);

                // Breath queries wrap at 8000 to keep returning to the restored region, 0 to 4000:
                // position 8192 asks for 192. Room queries run on past the end of its region at
                // 40000.
                for (int i = 0; i < blockSize; ++i)
                    sink += a.breath.queryPosition ((position + i) % 8000) + a.room.queryPosition (position + i).maxDepth;
            }

            // 400000 is no multiple of 256, so the block at 399872 is followed by one at 128.
            position = (position + blockSize) % 400000;
            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }

        // Using the sum here keeps the lookups above from being optimised away.
        EXPECT_TRUE (std::isfinite (sink)); });

    std::thread control ([&]
                         {
        // The fixed seed repeats the same sequence of steps in every run; only their timing
        // against the other threads varies.
        std::mt19937 random (1234);

        while (running.load())
        {
            runOneControlStep (a, random, breathRecord, roomRecord, noiseRecord);
            provideCaptureStores (a.breath, a.room, a.noise, a.click); // the timer's hand-over
            controlSteps.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        } });

    std::thread stateWriter ([&]
                             {
        while (running.load())
        {
            // The first save that succeeds ends the chain, so room is tried only when breath saved
            // nothing, and a round counts as one save at most.
            if (saveMapRecord (a.breath) || saveMapRecord (a.room) || saveMapRecord (a.noise))
                saves.fetch_add (1);

            std::this_thread::sleep_for (std::chrono::microseconds (500));
        } });

    // EXPECT rather than ASSERT: returning early would destroy joinable threads and terminate the
    // program.
    EXPECT_TRUE (WorkShares::waitFor (runTime, { { blocks, 200 }, { controlSteps, 100 }, { saves, 5 } }))
        << blocks.load() << " blocks, " << controlSteps.load() << " control steps, " << saves.load() << " saves";
    // Must precede the joins, since each loop ends only when it reads false.
    running.store (false);
    audio.join();
    control.join();
    stateWriter.join();

    EXPECT_GT (blocks.load(), 200);
    EXPECT_GT (controlSteps.load(), 100);
    EXPECT_GT (saves.load(), 5);
}
