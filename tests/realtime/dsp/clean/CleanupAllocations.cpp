// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "dsp/clean/analyzers/AnalyzerCapture.h"
#include "dsp/common/RampTarget.h"
#include "dsp/engine/DspEngineCore.h"
#include "realtime/support/AllocationCounter.h"
#include "support/DenoiseFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
/** Calls publish (n) for n = 0, 1, 2, ... on a thread of its own, pausing between calls, until it is destroyed: an
    analysis worker replacing a map while the audio thread follows it. */
class BackgroundPublisher
{
public:
    template <typename Publish>
    BackgroundPublisher (std::chrono::microseconds pause, Publish publish)
        : thread ([this, pause, publish]
                  {
                      for (int n = 0; ! stop.load(); ++n)
                      {
                          publish (n);
                          published.fetch_add (1);
                          std::this_thread::sleep_for (pause);
                      } })
    {
    }

    /** Waits until the worker has published again since the last wait (at most a second), so that a run sees the
        published states in turn however long a busy machine keeps either thread waiting. Allocates nothing. */
    void waitForNext()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (1);
        while (published.load() == seen && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        seen = published.load();
    }

    ~BackgroundPublisher()
    {
        stop.store (true);
        thread.join();
    }

private:
    std::atomic<bool> stop { false };
    std::atomic<int> published { 0 };
    int seen = 0;
    std::thread thread;
};

/** A map of count regions, one every `spacing` samples from `first`, each made by region (its first sample). */
template <typename Map, typename MakeRegion>
std::unique_ptr<Map> spacedMap (int64_t first, int count, int64_t spacing, MakeRegion region)
{
    auto map = std::make_unique<Map>();
    for (int64_t i = 0; i < count; ++i)
        map->regions.push_back (region (first + i * spacing));
    return map;
}

/** The n-th chunk of a run: a view of the source's first 1 to 512 samples, the length stepping by 53. */
juce::AudioBuffer<float> chunkOf (juce::AudioBuffer<float>& source, int n)
{
    return { source.getArrayOfWritePointers(), source.getNumChannels(), 1 + (n * 53) % 512 };
}

/** The clean chain's core prepared at 48 kHz for blocks of 512 stereo samples, in POST. */
struct CleanupAllocations : ::testing::Test
{
    DspEngineCore core;

    void SetUp() override
    {
        core.prepareCleanup (48000.0, 512, 2);
        core.setUpForMode (false);
    }
};
} // namespace

TEST_F (CleanupAllocations, TheCleanupStageCapturesAndLookupsNeverAllocate)
{
    ZuvovIvez::BreathAnalyzer breath;
    ZuvovIvez::RoomAnalyzer room;
    ZuvovIvez::NoiseAnalyzer noise;
    ZuvovIvez::ClickAnalyzer click;

    for (ZuvovIvez::TrackAnalyzerBase* analyzer : { (ZuvovIvez::TrackAnalyzerBase*) &breath, (ZuvovIvez::TrackAnalyzerBase*) &room,
                                                    (ZuvovIvez::TrackAnalyzerBase*) &noise, (ZuvovIvez::TrackAnalyzerBase*) &click })
        analyzer->prepareForCapture (48000.0, 2);
    ZuvovIvez::provideCaptureStores (breath, room, noise, click);

    auto breathMap = std::make_unique<ZuvovIvez::BreathMap>();
    breathMap->regions = { { 1000, 30000, 2000, 25000, 0.9f, 0.5f } };
    breath.beginAnalysis();
    breath.publishResult (std::move (breathMap));
    core.proDeBreath.analyzer = &breath;
    core.proDeroom.roomAnalyzer = &room;
    core.proDenoise.analyzer = &noise;
    core.proDeclick.clickAnalyzer = &click;

    SpscSampleFifo<32768> before, after;
    core.cleanInputFifo = &before;
    core.cleanOutputFifo = &after;
    core.cleanEnabled = core.gateEnabled = core.declickEnabled = core.denoiseEnabled = core.debreathEnabled = core.deroomEnabled = true;

    juce::Random random (5);
    auto chunk = Signals::noise (random, 2, 512, 0.1f);
    int64_t position = 0;
    float lookups = 0.0f;

    // Meanwhile the message thread takes the room analyzer's capture away (a preparation lets it go; a reset would
    // keep it) and hands it a new one, again and again.
    std::atomic<bool> playing { true };
    std::atomic<int> handOvers { 0 };
    std::thread messages ([&]
                          {
        while (playing.load())
        {
            room.prepareForCapture (48000.0, 2);
            handOvers.fetch_add (ZuvovIvez::provideCaptureStores (breath, room, noise, click));
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        } });

    ScopedAllocationCount allocations;

    for (int n = 0; n < 300 || (handOvers.load() < 3 && n < 200000); ++n)
    {
        const int length = 1 + (n * 37) % 512;
        juce::AudioBuffer<float> view (chunk.getArrayOfWritePointers(), 2, length);

        core.cleanDelta = n % 40 > 30;
        core.proGate.setParameters ((float) (n % 10) / 10.0f, n % 2 == 0, 5.0f, 100.0f);
        ZuvovIvez::captureChunkForIdleAnalyzers (breath, room, noise, click, view.getReadPointer (0), view.getReadPointer (1),
                                                 length, position, true);
        lookups += breath.queryPosition (position) + room.queryPosition (position).maxDepth;
        core.processClean (view);
        position += length;
    }

    playing.store (false);
    messages.join();

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_GE (handOvers.load(), 3);
    EXPECT_GT (noise.captureLen, 0);
    EXPECT_GT (lookups, 0.0f);
}

TEST_F (CleanupAllocations, TheDenoiserNeverAllocatesInEitherModeAsMapsComeAndGo)
{
    core.cleanEnabled = core.denoiseEnabled = true;

    ZuvovIvez::NoiseAnalyzer noise;
    noise.prepareForCapture (48000.0, 2);
    core.proDenoise.analyzer = &noise;

    auto profile = DenoiseFixture::floorsAt (-50.0f);
    profile.humFundamentalHz = 60.0f;
    profile.humLevelDb.fill (12.0f);

    juce::Random random (9);
    auto chunk = Signals::noise (random, 2, 512, 0.1f);
    int64_t position = 0;
    size_t allocations = 0;

    // Profile mode, adaptive mode (a ready map without a region) and no map at all, with transport jumps, stretches
    // without a position and the amount, smoothing and presence on the move. The maps change off the audio thread.
    for (int phase = 0; phase < 6; ++phase)
    {
        profile.withRegion = phase % 3 == 0;
        if (phase % 3 == 2)
            noise.resetToIdle();
        else
            DenoiseFixture::publish (noise, profile);

        ScopedAllocationCount counted;

        for (int n = 0; n < 200; ++n)
        {
            auto view = chunkOf (chunk, n);
            const int length = view.getNumSamples();

            setRampTarget (core.proDenoise.amount, n % 50 < 40 ? 0.8f : 0.0f);
            setRampTarget (core.proDenoise.smoothMs, n % 2 == 0 ? 40.0f : 120.0f);
            core.proDenoise.presence = n % 60 < 30 ? 0.7f : 0.0f;
            core.cleanDelta = n % 40 > 30;

            if (n % 70 == 0)
            {
                position += 48000; // a jump
                core.proDenoise.resetHistory();
            }

            core.proDenoise.timelinePos = n % 90 < 15 ? -1 : position;
            core.processClean (view);
            position += length;
        }

        allocations += counted.count();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (core.proDenoise.notches.notchCount, 0) << "the last phase had no map";
}

TEST_F (CleanupAllocations, TheDeclickRepairsInBothModesWithoutAllocatingWhileItsMapIsReplaced)
{
    core.cleanEnabled = core.declickEnabled = true;

    ZuvovIvez::ClickAnalyzer click;
    click.prepareForCapture (48000.0, 2);
    core.proDeclick.clickAnalyzer = &click;

    /** A map with a click every 700 samples from a given phase. */
    const auto clickMap = [] (int phase)
    {
        return spacedMap<ZuvovIvez::ClickMap> (phase, (400000 - phase + 699) / 700, 700, [] (int64_t at)
                                               { return ZuvovIvez::ClickRegion { at, 3 + (int) (at / 700) % 22, 1.0f, 1.0f, 0 }; });
    };

    click.beginAnalysis();
    click.publishResult (clickMap (100));

    juce::Random random (9);
    auto chunk = Signals::noise (random, 2, 512, 0.01f);
    for (int at = 50; at < 512; at += 97)
        for (int ch = 0; ch < 2; ++ch)
            chunk.setSample (ch, at, 0.8f); // clicks for the detector
    const auto clicked = chunk;

    // Another thread replaces the map while the audio thread follows it.
    auto publisher = std::make_unique<BackgroundPublisher> (std::chrono::milliseconds (1), [&] (int n)
                                                            {
                                                                click.beginAnalysis();
                                                                click.publishResult (clickMap (n * 37 % 700)); });

    int repairs = 0;
    int64_t position = 0;
    {
        ScopedAllocationCount allocations;

        for (int n = 0; n < 600; ++n)
        {
            auto view = chunkOf (chunk, n);
            const int length = view.getNumSamples();
            for (int ch = 0; ch < 2; ++ch)
                view.copyFrom (ch, 0, clicked, ch, 0, length);

            core.proDeclick.clickPosition = (n / 50) % 2 == 0 ? position : -1; // map mode, then the detector
            core.processClean (view);
            repairs += core.proDeclick.clicksLastChunk - core.proDeclick.dipCount;
            position += length;
        }

        EXPECT_EQ (allocations.count(), 0u);
    }

    publisher.reset();
    EXPECT_GT (repairs, 20); // how many depends on how often the publisher held the analyzer
}

TEST_F (CleanupAllocations, TheDeroomInEitherModeNeverAllocates)
{
    core.cleanEnabled = core.deroomEnabled = true;

    const auto mapOf = [] (int64_t first, int count)
    {
        return spacedMap<ZuvovIvez::RoomMap> (first, count, 9000, [] (int64_t at)
                                              { return ZuvovIvez::RoomRegion { at, at + 7000, at + 1000, at + 4000, 0.8f, { 0.9f, 0.7f, 0.5f, 0.2f } }; });
    };

    // A steady map, and one that a worker keeps replacing (sometimes by an empty one) while the audio runs.
    ZuvovIvez::RoomAnalyzer steady, republished;
    steady.beginAnalysis();
    steady.publishResult (mapOf (0, 40));
    republished.beginAnalysis();
    republished.publishResult (mapOf (0, 10));

    auto worker = std::make_unique<BackgroundPublisher> (std::chrono::microseconds (300), [&] (int n)
                                                         {
                                                             republished.beginAnalysis();
                                                             republished.publishResult (n % 3 == 0 ? mapOf (0, 0) : mapOf (n * 100, 30)); });

    juce::Random random (6);
    auto chunk = Signals::noise (random, 2, 512, 0.2f);
    int64_t position = 0;
    int mapChunks = 0, generalChunks = 0;

    {
        ScopedAllocationCount allocations;

        for (int n = 0; n < 600; ++n)
        {
            auto view = chunkOf (chunk, n);
            const int length = view.getNumSamples();
            auto& deroom = core.proDeroom;

            const int phase = (n / 25) % 4; // general, steady map, republished map, steady map without positions
            deroom.roomAnalyzer = phase == 0 ? nullptr : phase == 2 ? &republished
                                                                    : &steady;
            deroom.roomPosition = phase == 3 ? -1 : position;
            setRampTarget (deroom.amount, (float) (n % 7) / 6.0f);
            setRampTarget (deroom.tailMs, 30.0f + (float) (n % 5) * 90.0f);
            deroom.presence = n % 50 < 30 ? 0.8f : 0.0f;
            core.cleanDelta = n % 40 > 30;

            if (deroom.roomAnalyzer != nullptr)
            {
                const auto map = deroom.roomAnalyzer->pinReadyMap();
                (map && ! map->regions.empty() ? mapChunks : generalChunks)++;
            }
            else
            {
                ++generalChunks;
            }

            core.processClean (view);
            position += length;
        }

        EXPECT_EQ (allocations.count(), 0u);
    }

    worker.reset();
    EXPECT_GT (mapChunks, 100);
    EXPECT_GT (generalChunks, 100);
}

TEST_F (CleanupAllocations, TheDebreathNeverAllocatesInEitherModeAsItsMapIsRepublished)
{
    core.cleanEnabled = core.debreathEnabled = true;

    const auto mapOf = [] (int64_t first, int count)
    {
        return spacedMap<ZuvovIvez::BreathMap> (first, count, 20000, [] (int64_t at)
                                                { return ZuvovIvez::BreathRegion { at, at + 12000, at + 500, at + 11000, 0.9f, 0.5f }; });
    };

    // A worker keeps replacing the map, every third time by an empty one (the detector's turn).
    ZuvovIvez::BreathAnalyzer breath;
    breath.beginAnalysis();
    breath.publishResult (mapOf (0, 50));
    core.proDeBreath.analyzer = &breath;

    auto worker = std::make_unique<BackgroundPublisher> (std::chrono::microseconds (300), [&] (int n)
                                                         {
                                                             breath.beginAnalysis();
                                                             breath.publishResult (n % 3 == 0 ? mapOf (0, 0) : mapOf (n * 100, 50)); });

    auto chunk = Signals::speechLikeBursts (2, 512, 48000.0, 4);
    juce::Random random (8);
    auto breathNoise = Signals::noise (random, 2, 512, 0.01f);
    int64_t position = 0;
    int mapChunks = 0, detectorChunks = 0;

    // A busy machine decides which map a chunk finds (one being replaced is not ready), so the chunks run until each
    // mode has been heard often enough rather than for a fixed count.
    constexpr int chunksOfEachMode = 200, mostChunks = 100000;
    {
        ScopedAllocationCount allocations;

        for (int n = 0; (mapChunks < chunksOfEachMode || detectorChunks < chunksOfEachMode) && n < mostChunks; ++n)
        {
            if (n % 10 == 0)
                worker->waitForNext(); // a new map every ten chunks or so, whatever the load
            auto view = chunkOf (n % 9 < 5 ? chunk : breathNoise, n);
            auto& debreath = core.proDeBreath;

            setRampTarget (debreath.amount, (float) (n % 7) / 6.0f);
            setRampTarget (debreath.sensitivity, (float) (n % 5) / 4.0f);
            debreath.timelinePos = (n / 40) % 4 == 3 ? -1 : position;
            core.debreathEnabled = n % 200 < 180; // off now and then, so it comes back with an emptied line
            core.cleanDelta = n % 40 > 30;

            core.processClean (view);
            (debreath.mapActive ? mapChunks : detectorChunks)++;
            position += view.getNumSamples();
        }

        EXPECT_EQ (allocations.count(), 0u);
    }

    worker.reset();
    EXPECT_GE (mapChunks, chunksOfEachMode);
    EXPECT_GE (detectorChunks, chunksOfEachMode);
}
