/*
 * Checks how four analyzers gather played audio chunk by chunk, and what becomes of that audio
 * when an analysis starts, ends or is prepared again. The fixture prepares the analyzers at 1 kHz,
 * hands them a capture store and feeds chunks through captureChunkForIdleAnalyzers. Lengths and
 * seconds are read straight from an analyzer, but the tests call beginAnalysis before they look
 * for captured samples and chunk records, since that call copies them out of the store. Chunks
 * reach an analyzer only while it is Idle, so it has to go back to Idle before it can capture
 * more.
 */
#include "dsp/clean/analyzers/AnalyzerCapture.h"
#include "support/CaptureFixture.h"
#include "support/PlayedCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ZuvovIvez;

namespace
{
// At 1 kHz the 60 s capture holds 60000 samples and the chunk list 60000 / 16 + 256 = 4006 records.
constexpr double testRate = 1000.0;
constexpr int64_t chunkRecords = 4006;

struct Analyzers : ::testing::Test
{
    BreathAnalyzer breath;
    RoomAnalyzer room;
    NoiseAnalyzer noise;
    ClickAnalyzer click;
    // Both levels are exact in binary, and their mean is 0.125, so a mixed sample cannot be
    // mistaken for either channel.
    std::vector<float> left = std::vector<float> (100, 0.5f);
    std::vector<float> right = std::vector<float> (100, -0.25f);

    void SetUp() override
    {
        // Preparation has to come before the hand-over: it sets the size of the store, and
        // preparing an Idle analyzer again takes its store away.
        for (TrackAnalyzerBase* a : all())
            a->prepareForCapture (testRate, 2);
        provideCaptureStores (breath, room, noise, click);
    }

    std::vector<TrackAnalyzerBase*> all() { return { &breath, &room, &noise, &click }; }

    // Feeds one chunk to the four analyzers as the audio thread would. The vectors hold 100
    // samples, so n must not exceed 100; without stereo the right pointer is null, which marks the
    // chunk as mono.
    void capture (int64_t position, bool cleanOn = true, int n = 100, bool stereo = true)
    {
        captureChunkForIdleAnalyzers (breath, room, noise, click, left.data(), stereo ? right.data() : nullptr, n, position, cleanOn);
    }
};

using CaptureFixture::makeReady;
} // namespace

TEST_F (Analyzers, PreparationSizesTheCaptureForSixtySecondsButOnlyTheHandOverMakesIt)
{
    for (auto* a : all())
    {
        // 60 s x 1000 Hz = 60000 samples.
        EXPECT_EQ (a->captureLimit, 60000);
        EXPECT_EQ (a->numChannels, 2);
        EXPECT_TRUE (a->holdsCaptureStore());
    }

    // A separate analyzer that skips the fixture's hand-over, to show that preparation alone
    // allocates nothing and that a chunk is refused until a store is there.
    BreathAnalyzer prepared;
    prepared.prepareForCapture (testRate, 2);
    EXPECT_FALSE (prepared.holdsCaptureStore());
    EXPECT_EQ (prepared.capture.capacity(), 0u);
    EXPECT_FALSE (prepared.appendChunk (left.data(), right.data(), 100, 0)) << "nothing to capture into yet";
    PlayedCapture::provideStore (prepared);
    EXPECT_TRUE (prepared.appendChunk (left.data(), right.data(), 100, 0));
}

TEST_F (Analyzers, AnalyzersHandedTheirCapturesTogetherShareOneAndALaterOneGetsItsOwn)
{
    capture (0);
    breath.beginAnalysis();   // takes a copy of the shared capture
    breath.endAnalysisIdle(); // and keeps it in a store of its own
    // Preparing again drops the noise analyzer's share of the store, while room and click go on
    // sharing theirs.
    noise.prepareForCapture (testRate, 2);
    capture (100); // the noise analyzer has none until the next hand-over
    EXPECT_EQ (breath.captureLen, 200);
    EXPECT_EQ (noise.captureLen, 0);

    // One store is made, for the noise analyzer; the other three still hold theirs and keep what
    // they have captured.
    EXPECT_EQ (provideCaptureStores (breath, room, noise, click), 1);
    capture (200);
    EXPECT_EQ (noise.captureLen, 100);
    EXPECT_EQ (room.captureLen, 300);

    // What one analyzer appends to the shared capture, the others that share it hold too.
    room.appendChunk (left.data(), nullptr, 50, 300);
    // Click sees room's extra chunk: 3 x 100 + 50 = 350 samples in 4 chunks. Breath left the
    // shared store with its own copy, so it stays at 300, and noise has just the chunk that came
    // after its new hand-over.
    click.beginAnalysis();
    EXPECT_EQ (click.capture.size(), 350u);
    EXPECT_EQ (click.chunks.size(), 4u);
    EXPECT_EQ (click.captureLeft.size(), 300u) << "the mono chunk has no channels of its own";
    breath.beginAnalysis();
    EXPECT_EQ (breath.capture.size(), 300u);
    noise.beginAnalysis();
    ASSERT_EQ (noise.chunks.size(), 1u);
    EXPECT_EQ (noise.chunks[0].transportPos, 200);
}

TEST_F (Analyzers, StereoChunkIsCapturedAsItsMeanWithItsTimelinePosition)
{
    // Two adjoining chunks, so that the offset within the capture (100) and the timeline position
    // (4900) of the second one differ and cannot be swapped unnoticed.
    capture (4800);
    capture (4900);

    for (auto* a : all())
    {
        ASSERT_EQ (a->captureLen, 200);
        a->beginAnalysis();
        ASSERT_EQ (a->chunks.size(), 2u);
        EXPECT_EQ (a->chunks[1].captureOffset, 100);
        EXPECT_EQ (a->chunks[1].transportPos, 4900);
        EXPECT_EQ (a->chunks[1].numSamples, 100);
        // Sample 150 lies in the second chunk: (0.5 - 0.25) / 2 = 0.125.
        EXPECT_FLOAT_EQ (a->capture[150], 0.125f);
    }

    // The click analyzer also keeps the two channels apart, next to the mean.
    EXPECT_TRUE (click.stereoCaptured);
    ASSERT_EQ (click.captureLeft.size(), 200u);
    EXPECT_EQ (click.captureLeft[5], 0.5f);
    EXPECT_EQ (click.captureRight[5], -0.25f);
}

TEST_F (Analyzers, MonoChunkIsCapturedUnchanged)
{
    capture (0, true, 100, false);
    breath.beginAnalysis();
    click.beginAnalysis();

    EXPECT_EQ (breath.capture[7], 0.5f);
    EXPECT_FALSE (click.stereoCaptured);
    EXPECT_TRUE (click.captureLeft.empty());
}

TEST_F (Analyzers, NothingIsCapturedWithoutPositionOrWithCleanOff)
{
    // A negative position means that the timeline position is unknown, and such a chunk could not
    // be mapped back to the timeline. The second call has a valid position but the clean switch
    // off.
    capture (-1);
    capture (0, false);

    for (auto* a : all())
    {
        EXPECT_EQ (a->captureLen, 0);
        a->beginAnalysis();
        EXPECT_TRUE (a->chunks.empty());
    }
}

TEST_F (Analyzers, OnlyIdleAnalyzersCapture)
{
    // Puts one analyzer in Ready and one in Analysing, so that a single chunk meets all three
    // states. Neither may be disturbed: the skipped analyzers keep their state as well as their
    // length of 0.
    makeReady (room, RoomMap {});
    noise.beginAnalysis();

    capture (0);

    EXPECT_EQ (breath.captureLen, 100);
    EXPECT_EQ (room.captureLen, 0);
    EXPECT_EQ (noise.captureLen, 0);
    EXPECT_EQ (click.captureLen, 100);
    EXPECT_EQ (room.state.load(), AnalyzerState::Ready);
    EXPECT_EQ (noise.state.load(), AnalyzerState::Analysing);
}

TEST_F (Analyzers, CaptureStopsAtSixtySeconds)
{
    // 600 x 100 samples fill the capture exactly. The two chunks after that, one of full size and
    // one of a single sample, must both be refused without leaving a record; 600 records are far
    // below the list's 4006, so it is the sample limit that stops the capture.
    for (int i = 0; i < 600; ++i)
        capture (i * 100);

    EXPECT_EQ (breath.captureLen, 60000);
    capture (60000);
    capture (60000, true, 1);

    EXPECT_EQ (breath.captureLen, 60000);
    breath.beginAnalysis();
    EXPECT_EQ (breath.chunks.size(), 600u);
    EXPECT_EQ (breath.capture.size(), 60000u);
}

TEST_F (Analyzers, CaptureStopsWhenTheChunkListIsFull)
{
    // Chunks of one sample use up the records long before the samples: after 4006 chunks the list
    // is full with 4006 of 60000 samples captured, and the last 10 chunks are dropped whole, so
    // length and records stay in step.
    for (int64_t i = 0; i < chunkRecords + 10; ++i)
        capture (i, true, 1);

    EXPECT_EQ (breath.captureLen, chunkRecords);
    breath.beginAnalysis();
    EXPECT_EQ (breath.chunks.size(), (size_t) chunkRecords);
}

TEST_F (Analyzers, RepreparationKeepsAReadyMapOnlyAtTheSameRate)
{
    BreathMap map;
    map.regions = { { 100, 500, 100, 500, 1.0f, 0.0f } };

    struct Case
    {
        double newRate;
        bool kept;
    };
    // A rate counts as the same while it differs by less than 0.1 Hz: 0.09 keeps the map, 0.1 in
    // either direction drops it.
    const Case cases[] = { { testRate, true }, { testRate + 0.09, true }, { testRate + 0.1, false }, { testRate - 0.1, false } };

    for (const auto& c : cases)
    {
        // A new analyzer for each case, so that a map kept or dropped by one case cannot affect
        // the next.
        BreathAnalyzer analyzer;
        analyzer.prepareForCapture (testRate, 2);
        makeReady (analyzer, map);
        analyzer.prepareForCapture (c.newRate, 1);

        EXPECT_EQ (analyzer.isReady(), c.kept) << c.newRate;
        EXPECT_EQ (analyzer.regionCount.load(), c.kept ? 1 : 0) << c.newRate;
        EXPECT_EQ (analyzer.progress.load(), c.kept ? 1.0f : 0.0f) << c.newRate;
        EXPECT_EQ (analyzer.map.read ([] (const BreathMap& m)
                                      { return m.regions.size(); }),
                   c.kept ? 1u : 0u);
        // The channel count is taken over even when the map is kept.
        EXPECT_EQ (analyzer.numChannels, 1);
    }
}

TEST_F (Analyzers, PreparationEmptiesTheCaptureButLeavesAnAnalysingAnalyzerAlone)
{
    capture (0);
    // Noise is now Analysing, so the preparation at 2 kHz must pass it by: its worker still relies
    // on the old rate, length and limit. The others go to 60 x 2000 = 120000 samples.
    noise.beginAnalysis();

    for (auto* a : all())
        a->prepareForCapture (2 * testRate, 2);

    EXPECT_EQ (breath.captureLen, 0);
    EXPECT_TRUE (breath.capture.empty());
    EXPECT_FALSE (breath.holdsCaptureStore()) << "the next one is made for the new size";
    EXPECT_EQ (breath.captureLimit, 120000);
    EXPECT_EQ (noise.captureLen, 100);
    EXPECT_EQ (noise.sampleRate, testRate);
    EXPECT_EQ (noise.captureLimit, 60000);
}

TEST_F (Analyzers, TheCapturedSecondsFollowTheCaptureAndItsRate)
{
    // 47 x 100 = 4700 samples at 1000 Hz make 4.7 s.
    for (int i = 0; i < 47; ++i)
        capture (i * 100);
    for (auto* a : all())
        EXPECT_FLOAT_EQ (a->capturedSeconds.load(), 4.7f);

    breath.resetToIdle();
    EXPECT_FLOAT_EQ (breath.capturedSeconds.load(), 4.7f);

    room.beginAnalysis();
    // Media brings its own rate: 2500 samples at 500 Hz are 5 s, not the 2.5 s that the prepared
    // rate would give. The time falls to 0 when the analysis ends, because media audio is not
    // kept.
    room.installMediaCapture (std::vector<float> (2500, 0.1f), { { 0, 0, 2500 } }, 500.0);
    EXPECT_FLOAT_EQ (room.capturedSeconds.load(), 5.0f);
    room.endAnalysisIdle();
    EXPECT_EQ (room.capturedSeconds.load(), 0.0f);

    noise.prepareForCapture (testRate, 2);
    EXPECT_EQ (noise.capturedSeconds.load(), 0.0f);
}

TEST_F (Analyzers, EveryReturnToIdleKeepsThePlayedCaptureInAStoreOfItsOwn)
{
    // A worker replaces the capture by a compacted copy without spare capacity; each way back to Idle must hand
    // the audio thread a store with the audio played so far and room for the rest of the minute, so that the next
    // analysis of the capture needs no new playback. A media run's audio is no playback: it goes, and the analyzer
    // captures again once it is handed a new store.
    const auto shrinkCapture = [] (ClickAnalyzer& a)
    {
        a.beginAnalysis();
        a.capture.assign (10, 0.25f);
        a.capture.shrink_to_fit();
        a.captureLeft.assign (10, 0.5f);
        a.captureLeft.shrink_to_fit();
        a.captureRight.assign (10, -0.5f);
        a.stereoCaptured = true;
        a.chunks.assign (1, { 0, 7000, 10 });
        a.chunks.shrink_to_fit();
        a.setCaptureLength (10);
    };
    const auto installMedia = [] (ClickAnalyzer& a)
    {
        a.beginAnalysis();
        a.installMediaCapture (std::vector<float> (2000, 0.75f), { { 0, 0, 2000 } }, testRate);
    };

    // The three ways back to Idle: ending the analysis, resetting, and publishing a result that is
    // then emptied again.
    const std::function<void (ClickAnalyzer&)> returns[] = {
        [] (ClickAnalyzer& a)
        { a.endAnalysisIdle(); },
        [] (ClickAnalyzer& a)
        { a.resetToIdle(); },
        [] (ClickAnalyzer& a)
        { a.publishResult ({}); a.restoreEmpty(); },
    };

    for (const bool media : { false, true })
        for (size_t i = 0; i < std::size (returns); ++i)
        {
            SCOPED_TRACE (std::string (media ? "media, way " : "played, way ") + std::to_string (i));
            // Drops the store left by the previous round. This works because each round ends with
            // endAnalysisIdle; an analyzer still Analysing would ignore the preparation.
            click.prepareForCapture (testRate, 2);
            media ? installMedia (click) : shrinkCapture (click);
            returns[i](click);

            EXPECT_EQ (click.state.load(), AnalyzerState::Idle);
            EXPECT_EQ (click.captureLen, media ? 0 : 10);
            EXPECT_FLOAT_EQ (click.capturedSeconds.load(), media ? 0.0f : 0.01f);
            EXPECT_EQ (click.holdsCaptureStore(), ! media);
            EXPECT_FALSE (click.captureHoldsMedia);
            EXPECT_EQ (click.capture.capacity(), 0u) << "the analyzer's own copy is given back";
            // The return value counts the stores made: click needs one after media, and none when
            // it kept its played audio.
            EXPECT_EQ (provideCaptureStores (breath, room, noise, click), media ? 1 : 0);

            click.beginAnalysis();
            EXPECT_EQ (click.capture, media ? std::vector<float> {} : std::vector<float> (10, 0.25f));
            EXPECT_EQ (click.captureLeft.size(), media ? 0u : 10u);
            // A named vector, because the commas of a braced list would split the macro's
            // arguments.
            const std::vector<ChunkPos> playedChunks { { 0, 7000, 10 } };
            EXPECT_EQ (click.chunks, media ? std::vector<ChunkPos> {} : playedChunks);
            click.endAnalysisIdle();
        }

    // The audio thread appends to what was kept.
    click.prepareForCapture (testRate, 2);
    shrinkCapture (click);
    click.resetToIdle();
    // The kept 10 samples plus a chunk of 100 give 110, and the new record starts at offset 10.
    // This needs the spare room that the shrunken vectors had lost.
    capture (8000);
    EXPECT_EQ (click.captureLen, 110);
    click.beginAnalysis();
    EXPECT_EQ (click.chunks.back().captureOffset, 10);
    EXPECT_EQ (click.captureLeft.size(), 110u);
}

TEST_F (Analyzers, StartsClaimTheAnalyzer)
{
    // tryBeginAnalysis succeeds only from Idle, so a second start cannot claim the same analyzer.
    // beginAnalysis also starts from Ready and returns the state it found, which tells the caller
    // what it replaced.
    EXPECT_TRUE (breath.tryBeginAnalysis());
    EXPECT_FALSE (breath.tryBeginAnalysis());
    EXPECT_EQ (breath.beginAnalysis(), AnalyzerState::Analysing);

    makeReady (room, RoomMap {});
    EXPECT_FALSE (room.tryBeginAnalysis());
    EXPECT_EQ (room.beginAnalysis(), AnalyzerState::Ready);
    // restoreEmpty is refused during an analysis and leaves the state as it is.
    EXPECT_FALSE (room.restoreEmpty());
    EXPECT_EQ (room.state.load(), AnalyzerState::Analysing);
}
