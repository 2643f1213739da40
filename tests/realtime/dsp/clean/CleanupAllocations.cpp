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

TEST (CleanupAllocations, TheCleanupStageCapturesAndLookupsNeverAllocate)
{
    DspEngineCore core;
    core.prepareCleanup (48000.0, 512, 2);
    core.setUpForMode (false);

    ZuvovIvez::BreathAnalyzer breath;
    ZuvovIvez::RoomAnalyzer room;
    ZuvovIvez::NoiseAnalyzer noise;
    ZuvovIvez::ClickAnalyzer click;

    for (ZuvovIvez::TrackAnalyzerBase* analyzer : { (ZuvovIvez::TrackAnalyzerBase*) &breath, (ZuvovIvez::TrackAnalyzerBase*) &room,
                                                    (ZuvovIvez::TrackAnalyzerBase*) &noise, (ZuvovIvez::TrackAnalyzerBase*) &click })
        analyzer->prepareForCapture (48000.0, 2);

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

    ScopedAllocationCount allocations;

    for (int n = 0; n < 300; ++n)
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

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_GT (room.captureLen, 0);
    EXPECT_GT (lookups, 0.0f);
}

TEST (CleanupAllocations, TheDenoiserNeverAllocatesInEitherModeAsMapsComeAndGo)
{
    DspEngineCore core;
    core.prepareCleanup (48000.0, 512, 2);
    core.setUpForMode (false);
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
            const int length = 1 + (n * 53) % 512;
            juce::AudioBuffer<float> view (chunk.getArrayOfWritePointers(), 2, length);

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

TEST (CleanupAllocations, TheDeclickRepairsInBothModesWithoutAllocatingWhileItsMapIsReplaced)
{
    DspEngineCore core;
    core.prepareCleanup (48000.0, 512, 2);
    core.setUpForMode (false);
    core.cleanEnabled = core.declickEnabled = true;

    ZuvovIvez::ClickAnalyzer click;
    click.prepareForCapture (48000.0, 2);
    core.proDeclick.clickAnalyzer = &click;

    /** A map with a click every 700 samples from a given phase. */
    const auto clickMap = [] (int phase)
    {
        auto map = std::make_unique<ZuvovIvez::ClickMap>();
        for (int64_t at = phase; at < 400000; at += 700)
            map->regions.push_back ({ at, 3 + (int) (at / 700) % 22, 1.0f, 1.0f, 0 });
        return map;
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
    std::atomic<bool> running { true };
    std::thread publisher ([&]
                           {
                               for (int phase = 0; running.load(); phase = (phase + 37) % 700)
                               {
                                   click.beginAnalysis();
                                   click.publishResult (clickMap (phase));
                                   std::this_thread::sleep_for (std::chrono::milliseconds (1));
                               } });

    int repairs = 0;
    int64_t position = 0;
    {
        ScopedAllocationCount allocations;

        for (int n = 0; n < 600; ++n)
        {
            const int length = 1 + (n * 53) % 512;
            juce::AudioBuffer<float> view (chunk.getArrayOfWritePointers(), 2, length);
            for (int ch = 0; ch < 2; ++ch)
                view.copyFrom (ch, 0, clicked, ch, 0, length);

            core.proDeclick.clickPosition = (n / 50) % 2 == 0 ? position : -1; // map mode, then the detector
            core.processClean (view);
            repairs += core.proDeclick.clicksLastChunk - core.proDeclick.dipCount;
            position += length;
        }

        EXPECT_EQ (allocations.count(), 0u);
    }

    running = false;
    publisher.join();
    EXPECT_GT (repairs, 20); // how many depends on how often the publisher held the analyzer
}

TEST (CleanupAllocations, TheDeroomInEitherModeNeverAllocates)
{
    DspEngineCore core;
    core.prepareCleanup (48000.0, 512, 2);
    core.setUpForMode (false);
    core.cleanEnabled = core.deroomEnabled = true;

    const auto mapOf = [] (int64_t first, int count)
    {
        auto map = std::make_unique<ZuvovIvez::RoomMap>();
        for (int64_t i = 0; i < count; ++i)
            map->regions.push_back ({ first + i * 9000, first + i * 9000 + 7000, first + i * 9000 + 1000, first + i * 9000 + 4000, 0.8f, { 0.9f, 0.7f, 0.5f, 0.2f } });
        return map;
    };

    // A steady map, and one that a worker keeps replacing (sometimes by an empty one) while the audio runs.
    ZuvovIvez::RoomAnalyzer steady, republished;
    steady.beginAnalysis();
    steady.publishResult (mapOf (0, 40));
    republished.beginAnalysis();
    republished.publishResult (mapOf (0, 10));

    std::atomic<bool> stop { false };
    std::thread worker ([&]
                        {
                            for (int n = 0; ! stop.load(); ++n)
                            {
                                republished.beginAnalysis();
                                republished.publishResult (n % 3 == 0 ? mapOf (0, 0) : mapOf (n * 100, 30));
                                std::this_thread::sleep_for (std::chrono::microseconds (300));
                            } });

    juce::Random random (6);
    auto chunk = Signals::noise (random, 2, 512, 0.2f);
    int64_t position = 0;
    int mapChunks = 0, generalChunks = 0;

    {
        ScopedAllocationCount allocations;

        for (int n = 0; n < 600; ++n)
        {
            const int length = 1 + (n * 53) % 512;
            juce::AudioBuffer<float> view (chunk.getArrayOfWritePointers(), 2, length);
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

    stop.store (true);
    worker.join();
    EXPECT_GT (mapChunks, 100);
    EXPECT_GT (generalChunks, 100);
}
