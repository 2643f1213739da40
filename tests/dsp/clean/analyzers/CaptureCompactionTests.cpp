/*
 * Checks that compacting a capture keeps only the latest recording where timeline stretches
 * overlap, and that an analysis opens only on enough material. captured() gives each sample its
 * own index as value, so what is left after compactCapture() tells where it came from, and
 * samplesOf() lists the values to expect. A table pins the rules one by one, then random chunk
 * lists are compared with a plain pairwise version of the rule. The last test covers
 * compactForAnalysis() and its stop request.
 */
#include "dsp/clean/analyzers/BreathAnalyzer.h"
#include "dsp/clean/analyzers/CaptureCompaction.h"
#include "support/CaptureFixture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

using namespace ZuvovIvez;

namespace
{
std::unique_ptr<BreathAnalyzer> captured (int64_t length, std::vector<ChunkPos> chunks)
{
    return CaptureFixture::counting<BreathAnalyzer> (length, std::move (chunks));
}

/** The capture values the kept chunks' samples had before compaction, chunk after chunk in list order. */
std::vector<float> samplesOf (const std::vector<std::pair<int64_t, int>>& offsetsAndCounts)
{
    std::vector<float> samples;
    for (auto [offset, count] : offsetsAndCounts)
        for (int i = 0; i < count; ++i)
            samples.push_back ((float) (offset + i));
    return samples;
}
} // namespace

TEST (CaptureCompaction, LaterCaptureOfATimelineStretchWins)
{
    struct Case
    {
        const char* what;
        // A ChunkPos lists the offset in the capture, the position on the timeline and the number
        // of samples, in that order.
        std::vector<ChunkPos> chunks;
        std::vector<ChunkPos> expectedChunks; // sorted by timeline position
        std::vector<float> expectedCapture;
    };
    // In the partial overlap, the later chunk covers 50 to 150 and removes all of 0 to 100; its
    // own offset moves from 100 to 0 as the capture closes up. In the chain of three, the last
    // covers 120 to 220 and misses the first, yet the first stays dropped because the second had
    // overwritten it. The chunk at 280 would end at 330, past the 300 samples captured. A single
    // chunk is kept even when empty, and the capture stays whole.
    const std::vector<Case> cases {
        { "the same passage played twice",
          { { 0, 1000, 100 }, { 100, 1000, 100 } },
          { { 0, 1000, 100 } },
          samplesOf ({ { 100, 100 } }) },
        { "a partial overlap drops the whole earlier chunk",
          { { 0, 0, 100 }, { 100, 50, 100 } },
          { { 0, 50, 100 } },
          samplesOf ({ { 100, 100 } }) },
        { "adjacent stretches both stay",
          { { 0, 0, 100 }, { 100, 100, 100 } },
          { { 0, 0, 100 }, { 100, 100, 100 } },
          samplesOf ({ { 0, 200 } }) },
        { "a jump back on the timeline keeps list order in the capture, timeline order in the list",
          { { 0, 500, 100 }, { 100, 0, 100 } },
          { { 100, 0, 100 }, { 0, 500, 100 } },
          samplesOf ({ { 0, 200 } }) },
        { "a chunk overwritten later still overwrote the one before it",
          { { 0, 0, 100 }, { 100, 50, 100 }, { 200, 120, 100 } },
          { { 0, 120, 100 } },
          samplesOf ({ { 200, 100 } }) },
        { "an earlier chunk is overwritten by any later one, not only the next",
          { { 0, 0, 100 }, { 100, 300, 100 }, { 200, 50, 10 } },
          { { 100, 50, 10 }, { 0, 300, 100 } },
          samplesOf ({ { 100, 100 }, { 200, 10 } }) },
        { "chunks without samples, or whose samples are not in the capture, are dropped",
          { { 0, 0, 0 }, { 0, 10, -5 }, { 0, 20, 50 }, { 280, 400, 50 }, { -1, 500, 10 } },
          { { 0, 20, 50 } },
          samplesOf ({ { 0, 50 } }) },
        { "a single chunk is only sorted",
          { { 0, 0, 0 } },
          { { 0, 0, 0 } },
          samplesOf ({ { 0, 300 } }) },
    };

    for (const auto& c : cases)
    {
        auto analyzer = captured (300, c.chunks);
        compactCapture (*analyzer);
        EXPECT_EQ (analyzer->chunks, c.expectedChunks) << c.what;
        EXPECT_EQ (analyzer->capture, c.expectedCapture) << c.what;
        EXPECT_EQ (analyzer->captureLen, (int64_t) c.expectedCapture.size()) << c.what;
    }
}

TEST (CaptureCompaction, AgreesWithComparingEveryChunkWithEveryLaterOne)
{
    // The fixed seed makes a failing trial repeatable, and taking the raw output with % gives the
    // same numbers with any standard library.
    std::mt19937 random (7);

    for (int trial = 0; trial < 200; ++trial)
    {
        std::vector<ChunkPos> chunks;
        int64_t offset = 0;
        const auto count = 2 + (int) (random() % 40u);
        for (int i = 0; i < count; ++i)
        {
            // Ranges from -5 to 54, so some chunks hold no samples. Only positive counts move the
            // offset on, which lays the chunks end to end.
            const auto n = (int32_t) (random() % 60u) - 5;
            chunks.push_back ({ offset, (int64_t) (random() % 1000u), n });
            offset += std::max (0, n);
        }

        // The rule as stated: each chunk in turn clears every earlier chunk with samples that it overlaps.
        auto counts = chunks;
        // The comparisons are strict, so stretches that merely touch, such as 0 to 100 and 100 to
        // 200, both stay. Chunk b cannot have been cleared before its turn, as only chunks ahead
        // of the current b are, so it still overwrites others even if a later chunk clears it.
        for (size_t b = 1; b < counts.size(); ++b)
            for (size_t j = 0; j < b; ++j)
                if (counts[j].numSamples != 0 && counts[b].numSamples > 0
                    && counts[b].transportPos < counts[j].transportPos + counts[j].numSamples
                    && counts[b].transportPos + counts[b].numSamples > counts[j].transportPos)
                    counts[j].numSamples = 0;

        std::vector<std::pair<int64_t, int>> kept;
        std::vector<ChunkPos> expected;
        int64_t length = 0;
        for (const auto& c : counts)
            if (c.numSamples > 0)
            {
                kept.push_back ({ c.captureOffset, c.numSamples });
                expected.push_back ({ length, c.transportPos, c.numSamples });
                length += c.numSamples;
            }
        // Sorted only once the offsets are set, because the capture keeps list order while the
        // chunk list follows the timeline.
        std::stable_sort (expected.begin(), expected.end(), [] (auto& a, auto& b)
                          { return a.transportPos < b.transportPos; });

        auto analyzer = captured (offset, chunks);
        compactCapture (*analyzer);
        ASSERT_EQ (analyzer->chunks, expected) << "trial " << trial;
        ASSERT_EQ (analyzer->capture, samplesOf (kept)) << "trial " << trial;
    }
}

TEST (CaptureCompaction, AnAnalysisOpensOnlyWithEnoughCaptureAtAValidRate)
{
    const std::vector<ChunkPos> twoPasses { { 0, 0, 600 }, { 600, 0, 500 } }; // the later pass keeps 500 samples
    // The minimum applies to the capture before compaction: 0.5 s at 2000 Hz is 1000 samples,
    // which 1100 satisfies although only 500 remain afterwards. At 2202 Hz it is 1101, one more
    // than there is, so nothing is touched and progress stays at 0.
    const struct
    {
        const char* what;
        double rate;
        int64_t stopAtPoll; // -1: never
        std::optional<int64_t> length;
        float progress;
        int64_t captureLen; // afterwards
    } cases[] = {
        { "half a second at 2 kHz: compacted", 2000.0, -1, 500, 0.05f, 500 },
        { "just under half a second at 2202 Hz: untouched", 2202.0, -1, std::nullopt, 0.0f, 1100 },
        { "no rate", 0.0, -1, std::nullopt, 0.0f, 1100 },
        { "a rate that is not a number", std::numeric_limits<double>::quiet_NaN(), -1, std::nullopt, 0.0f, 1100 },
        { "a stop once compacted", 2000.0, 0, std::nullopt, 0.05f, 500 },
    };

    for (const auto& c : cases)
    {
        auto analyzer = captured (1100, twoPasses);
        analyzer->sampleRate = c.rate;
        int64_t polls = 0;
        // The counter starts at 0 and only grows, so a stopAtPoll of 0 stops at the first poll and
        // -1 matches none.
        const StopRequest stop = [&]
        { return polls++ == c.stopAtPoll; };
        AnalysisCheckpoint checkpoint (analyzer->progress, stop);

        EXPECT_EQ (compactForAnalysis (*analyzer, 0.5, checkpoint), c.length) << c.what;
        EXPECT_FLOAT_EQ (analyzer->progress.load(), c.progress) << c.what;
        EXPECT_EQ (analyzer->captureLen, c.captureLen) << c.what;
    }
}
