/*
 * Checks a whole analysis run: which captures it accepts, how state and progress move, what a
 * failed or stopped run leaves in place, and how chunks tie captured samples to the timeline. The
 * helpers claim the analyzer with beginAnalysis, fill in its capture, rate and chunks, and call
 * runAnalysis, which works on the calling thread. That order matters, since a run on an analyzer
 * nobody has claimed returns without touching it. Outcomes are read from the analyzer's atomics
 * and from a copy of its published map.
 */
#include "dsp/clean/analyzers/NoiseAnalyzer.h"

#include "support/DenoiseFixture.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZuvovIvez;

namespace
{
using HostSettings::rate;

std::vector<float> whiteNoise (int length, float amplitude = 0.01f, juce::int64 seed = 7)
{
    return Signals::whiteNoise (length, amplitude, seed);
}

/** Hands the analyzer a capture with its chunk list, as a worker finds it, and takes it for the analysis. */
void load (NoiseAnalyzer& analyzer, std::vector<float> samples, std::vector<ChunkPos> chunks, double sampleRate = rate)
{
    analyzer.beginAnalysis();
    analyzer.sampleRate = sampleRate;
    // Taken before the move below, which leaves samples without its contents.
    analyzer.captureLen = (int64_t) samples.size();
    analyzer.capture = std::move (samples);
    analyzer.chunks = std::move (chunks);
}

/** One chunk per host block of the capture, from a timeline position on. */
std::vector<ChunkPos> blocksOf (int64_t length, int blockSize, int64_t firstPosition = 0)
{
    std::vector<ChunkPos> chunks;
    // The last chunk takes what is left: 24000 samples in blocks of 512 give 46 full chunks and
    // one of 448. Each entry holds the capture offset, the timeline position and the sample count.
    for (int64_t start = 0; start < length; start += blockSize)
        chunks.push_back ({ start, firstPosition + start, (int32_t) std::min<int64_t> (blockSize, length - start) });
    return chunks;
}

void analyse (NoiseAnalyzer& analyzer, std::vector<float> samples, std::vector<ChunkPos> chunks, double sampleRate = rate)
{
    load (analyzer, std::move (samples), std::move (chunks), sampleRate);
    analyzer.runAnalysis (0.5f);
}

NoiseMap publishedMap (const NoiseAnalyzer& analyzer)
{
    return analyzer.map.read ([] (const NoiseMap& map)
                              { return map; });
}
} // namespace

// Two limits apply in turn: half a second on the raw capture, then 1024 samples on what compaction
// leaves. In the two-pass cases the raw 25024 and 25023 samples clear the first limit, and the
// second chunk starts at timeline position 0 again. The whole earlier chunk gives way to it, not
// just the overlapped part, or the 1023 case would still have plenty of samples left.
TEST (NoiseAnalyzer, NeedsHalfASecondThenAThousandSamplesAfterCompactionAndSomethingAudible)
{
    const struct
    {
        const char* what;
        double rate;
        std::vector<float> samples;
        std::vector<ChunkPos> chunks;
        bool ready;
    } cases[] = {
        { "exactly half a second", 48000.0, whiteNoise (24000), blocksOf (24000, 512), true },
        { "one sample less", 48000.0, whiteNoise (23999), blocksOf (23999, 512), false },
        { "half a second at 44.1 kHz, truncated", 44100.0, whiteNoise (22050), blocksOf (22050, 512), true },
        { "one sample less at 44.1 kHz", 44100.0, whiteNoise (22049), blocksOf (22049, 512), false },
        { "1024 samples left by a later pass over the same stretch", 48000.0, whiteNoise (25024), { { 0, 0, 24000 }, { 24000, 0, 1024 } }, true },
        { "1023 samples left", 48000.0, whiteNoise (25023), { { 0, 0, 24000 }, { 24000, 0, 1023 } }, false },
        { "silence", 48000.0, std::vector<float> (48000, 0.0f), blocksOf (48000, 512), false },
        { "every frame below 1e-4", 48000.0, whiteNoise (48000, 1.0e-5f), blocksOf (48000, 512), false },
        { "no sample rate", 0.0, whiteNoise (48000), blocksOf (48000, 512), false },
    };

    for (const auto& c : cases)
    {
        // A new analyzer for each case, so no state or result carries over from the row before.
        NoiseAnalyzer analyzer;
        analyse (analyzer, c.samples, c.chunks, c.rate);
        EXPECT_EQ (analyzer.state.load(), c.ready ? AnalyzerState::Ready : AnalyzerState::Idle) << c.what;
        if (c.ready)
        {
            EXPECT_EQ (analyzer.progress.load(), 1.0f) << c.what;
            EXPECT_EQ (analyzer.regionCount.load(), 1) << c.what;
        }
        else
            EXPECT_TRUE (analyzer.capture.empty()) << c.what << ": back to Idle with the capture emptied";
    }
}

TEST (NoiseAnalyzer, OnlyRunsOnAnAnalyzerItsThreadHolds)
{
    // The fields are filled by hand because load would call beginAnalysis and so claim the
    // analyzer. The sizes checked at the end show that the run neither compacted nor emptied the
    // capture.
    NoiseAnalyzer analyzer;
    analyzer.sampleRate = rate;
    analyzer.capture = whiteNoise (48000);
    analyzer.captureLen = 48000;
    analyzer.chunks = blocksOf (48000, 512);

    analyzer.runAnalysis (0.5f);
    EXPECT_EQ (analyzer.state.load(), AnalyzerState::Idle);
    EXPECT_EQ (analyzer.progress.load(), 0.0f);
    EXPECT_EQ (analyzer.capture.size(), 48000u) << "nothing touched";
    EXPECT_EQ (analyzer.chunks.size(), blocksOf (48000, 512).size());
}

TEST (NoiseAnalyzer, AFailedOrStoppedRunLeavesTheEarlierResults)
{
    NoiseAnalyzer analyzer;
    analyse (analyzer, DenoiseFixture::take ("white", 20.0, 3 * 48000, rate).mixed, blocksOf (3 * 48000, 512));
    ASSERT_TRUE (analyzer.isReady());
    const auto snr = analyzer.snrDb.load();
    const auto amount = analyzer.suggestedAmount.load();
    const auto presence = analyzer.suggestedPresence.load();
    const auto smoothing = analyzer.suggestedSmoothMs.load();
    const auto noiseFloor = analyzer.noiseFloor;
    // Makes sure the values kept for comparison are real results well away from zero, which a
    // mistaken reset could also produce.
    EXPECT_GT (snr, 10.0f);
    EXPECT_GT (amount, 0.05f);

    // A run that fails or stops ends in Idle, yet the figures of the last good run stay readable.
    // State alone therefore doesn't tell whether there are earlier results.
    const auto expectUnchanged = [&] (const char* what)
    {
        EXPECT_EQ (analyzer.state.load(), AnalyzerState::Idle) << what;
        EXPECT_EQ (analyzer.snrDb.load(), snr) << what;
        EXPECT_EQ (analyzer.suggestedAmount.load(), amount) << what;
        EXPECT_EQ (analyzer.suggestedPresence.load(), presence) << what;
        EXPECT_EQ (analyzer.suggestedSmoothMs.load(), smoothing) << what;
        EXPECT_EQ (analyzer.noiseFloor, noiseFloor) << what;
    };

    analyse (analyzer, std::vector<float> (48000, 0.0f), blocksOf (48000, 512));
    expectUnchanged ("a silent capture");

    // A stop heard in each stretch of the run: framing, profile, hum windows.
    for (const auto stopAt : { 0.1f, 0.45f, 0.7f, 0.85f })
    {
        // Louder than the first take and without a voice, so results leaking out of a stopped run
        // would differ from the saved ones.
        load (analyzer, whiteNoise (4 * 48000, 0.05f), blocksOf (4 * 48000, 512));
        // The stop comes at the first poll that finds progress at or past stopAt. For these 192000
        // samples, 0.1 is first passed at 0.05 + 0.35 * 256 / 750, about 0.17, while framing; 0.85
        // is first passed at 0.8 + 0.15 * 131072 / 192000, about 0.90, among the hum windows.
        analyzer.runAnalysis (0.5f, [&]
                              { return analyzer.progress.load() >= stopAt; });
        expectUnchanged ("a stop");
        EXPECT_TRUE (analyzer.capture.empty());
        EXPECT_LT (analyzer.progress.load(), 1.0f);
    }
}

TEST (NoiseAnalyzer, OnAWorkerThreadItHearsTheThreadsExitRequest)
{
    struct Worker : juce::Thread
    {
        Worker (NoiseAnalyzer& a, bool exitFirst) : juce::Thread ("NoiseOfflineAnalysis"), analyzer (a), askedToExit (exitFirst) {}

        void run() override
        {
            // Asked from inside run, because startThread clears the exit flag and a request made
            // before it would be lost.
            if (askedToExit)
                signalThreadShouldExit();
            // No stop request is handed over here, so the thread's own exit flag is the one thing
            // that can end the run early.
            analyzer.runAnalysis (0.5f);
        }

        NoiseAnalyzer& analyzer;
        bool askedToExit;
    };

    for (const bool exitFirst : { false, true })
    {
        NoiseAnalyzer analyzer;
        load (analyzer, whiteNoise (48000), blocksOf (48000, 512));
        // Declared after the analyzer it refers to, and so destroyed before it.
        Worker worker (analyzer, exitFirst);
        worker.startThread();
        ASSERT_TRUE (worker.waitForThreadToExit (10000));
        EXPECT_EQ (analyzer.state.load(), exitFirst ? AnalyzerState::Idle : AnalyzerState::Ready) << "asked to exit: " << exitFirst;
    }
}

TEST (NoiseAnalyzer, ReportsItsProgressInTheOrderOfItsSteps)
{
    // Four seconds: 750 frames (a progress step every 256) and hum windows past sample 131072.
    constexpr int length = 4 * 48000;
    NoiseAnalyzer analyzer;
    load (analyzer, whiteNoise (length), blocksOf (length, 512));
    std::vector<float> heard;
    // The stop callback serves as a probe: it notes the progress at each poll and never asks to
    // stop. Several polls can see the same value, so a repeat of the last one is dropped.
    analyzer.runAnalysis (0.5f, [&]
                          {
                              if (heard.empty() || heard.back() != analyzer.progress.load())
                                  heard.push_back (analyzer.progress.load());
                              return false; });
    ASSERT_TRUE (analyzer.isReady());

    // 192000 samples make 750 frames, hence framing steps after 256 and 512 of them, at about 0.17
    // and 0.29. The 0.97 step isn't listed, since no poll hears it.
    const std::vector<float> expected { 0.05f, 0.05f + 0.35f * 256 / 750, 0.05f + 0.35f * 512 / 750, 0.4f, 0.45f, 0.5f, 0.7f, 0.75f, 0.8f, 0.8f + 0.15f * 131072 / length };
    ASSERT_EQ (heard.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (heard[i], expected[i], 1.0e-6f) << "step " << i;
    EXPECT_EQ (analyzer.progress.load(), 1.0f) << "after 0.97, Ready with 1";
}

TEST (NoiseAnalyzer, ALaterPassOverTheSameStretchReplacesTheEarlierOne)
{
    // A loud pass, then a quiet pass over the same second of the timeline: only the quiet one is analysed.
    constexpr int length = 48000;
    auto loudThenQuiet = whiteNoise (length, 0.5f, 1);
    const auto quiet = whiteNoise (length, 0.01f, 2);
    loudThenQuiet.insert (loudThenQuiet.end(), quiet.begin(), quiet.end());
    // Both passes share the timeline from 96000 on. The second one's chunks differ in their
    // capture offset alone, which is moved on by length because its samples were appended to the
    // first.
    auto chunks = blocksOf (length, 512, 96000);
    for (auto chunk : blocksOf (length, 512, 96000))
        chunks.push_back ({ chunk.captureOffset + length, chunk.transportPos, chunk.numSamples });

    NoiseAnalyzer twice, once;
    analyse (twice, loudThenQuiet, chunks);
    analyse (once, quiet, blocksOf (length, 512, 96000));
    ASSERT_TRUE (twice.isReady());
    ASSERT_TRUE (once.isReady());

    // Compaction works on the capture itself: after the run it holds just the quiet pass, sample
    // for sample, and captureLen has shrunk to match.
    EXPECT_EQ (twice.capture, quiet);
    EXPECT_EQ (twice.captureLen, length);
    EXPECT_EQ (publishedMap (twice).bandFloorDb, publishedMap (once).bandFloorDb);
    EXPECT_EQ (twice.snrDb.load(), once.snrDb.load());
}

TEST (NoiseAnalyzer, HostBlocksOfOnePassRunThroughOneSplitAndTimelineJumpsRestartIt)
{
    // Were the split restarted at every chunk (every host block, every 4096 samples of a media item), the envelopes
    // would never settle and the floors would come out several dB low (30 dB with 16-sample blocks).
    constexpr int length = 2 * 48000;
    const auto noise = whiteNoise (length, 0.05f);
    NoiseAnalyzer whole;
    analyse (whole, noise, { { 0, 0, length } });
    const auto reference = publishedMap (whole).bandFloorDb;

    for (const auto blockSize : { 16, 512, 4096 })
    {
        NoiseAnalyzer blocks;
        analyse (blocks, noise, blocksOf (length, blockSize));
        // Compared exactly: chunks that follow on without a gap must not disturb the running
        // envelopes at all, whatever their size.
        EXPECT_EQ (publishedMap (blocks).bandFloorDb, reference) << blockSize << "-sample chunks";
    }

    // Every 4096 samples the timeline jumps (media items with gaps between them): the split starts from rest there,
    // and the frames just after each start lower the floors.
    std::vector<ChunkPos> items;
    // Timeline positions run ten times as fast as capture offsets: the second chunk sits at 40960
    // while the first ended at 4096.
    for (int64_t start = 0; start < length; start += 4096)
        items.push_back ({ start, 10 * start, (int32_t) std::min<int64_t> (4096, length - start) });
    NoiseAnalyzer jumping;
    analyse (jumping, noise, items);
    // An item holds 16 frames, so the first frame after each restart makes up about 6 % of them
    // all. That is more than the 5 % below the percentile used as the floor, so the floor lands
    // among frames still rising from rest.
    for (size_t b = 0; b < 6; ++b)
        EXPECT_LT (publishedMap (jumping).bandFloorDb[b], reference[b] - 1.0f) << "band " << b;
}

TEST (NoiseAnalyzer, TheRegionSpansTheAnalysedTimeline)
{
    NoiseAnalyzer analyzer;
    analyse (analyzer, whiteNoise (48000), blocksOf (48000, 512, 480000));
    ASSERT_TRUE (analyzer.isReady());
    const auto map = publishedMap (analyzer);
    ASSERT_EQ (map.regions.size(), 1u);
    EXPECT_EQ (map.regions[0].start, 480000);
    EXPECT_EQ (map.regions[0].end, 528000);
    // The core lies 35 ms inside the start (0.035 * 48000 = 1680) and 58 ms inside the end (0.058
    // * 48000 = 2784).
    EXPECT_EQ (map.regions[0].coreStart, 480000 + 1680);
    EXPECT_EQ (map.regions[0].coreEnd, 528000 - 2784);
    EXPECT_EQ (map.sampleRate, rate);

    // Chunks are needed for the region alone: without them the run still ends Ready, with no
    // region.
    NoiseAnalyzer noChunks;
    analyse (noChunks, whiteNoise (48000), {});
    ASSERT_TRUE (noChunks.isReady()) << "a profile without a place on the timeline";
    EXPECT_EQ (noChunks.regionCount.load(), 0);
    EXPECT_TRUE (publishedMap (noChunks).regions.empty());
}

TEST (NoiseAnalyzer, WithoutANoiseWindowTheHumFoundBeforeStands)
{
    DenoiseFixture::Profile earlier;
    earlier.humFundamentalHz = 60.0f;
    earlier.humLevelDb = { 9.0f, 8.0f, 7.0f };

    // At 2 kHz half a second is 1000 samples: 1500 are enough for a profile, too few for a 2048-sample window.
    NoiseAnalyzer analyzer;
    // Puts a hum into the published map without an analysis, so there is something for the next
    // run to keep.
    DenoiseFixture::publish (analyzer, earlier);
    // 1500 samples clear both the 1000 of half a second at this rate and the 1024 required after
    // compaction, so the run reaches Ready and just the hum search has nothing to work on.
    analyse (analyzer, whiteNoise (1500), blocksOf (1500, 500), 2000.0);
    ASSERT_TRUE (analyzer.isReady());
    EXPECT_EQ (publishedMap (analyzer).humFundamentalHz, 60.0f);
    EXPECT_EQ (publishedMap (analyzer).humLevelDb, earlier.humLevelDb);

    // With noise windows the search decides anew: this noise has no hum.
    analyse (analyzer, whiteNoise (48000), blocksOf (48000, 512));
    ASSERT_TRUE (analyzer.isReady());
    EXPECT_EQ (publishedMap (analyzer).humFundamentalHz, 0.0f);
    EXPECT_EQ (publishedMap (analyzer).humLevelDb, (std::array<float, 8> {}));
}
