/*
 * Tests that overlapping chunks of a capture are trimmed so that the later chunk wins, and that
 * the kept samples are then packed together in the mono and channel captures. A table of cases
 * worked by hand pins both trimOverlappingChunks and a plain quadratic reference, and random lists
 * then compare the two. The compaction tests build an analyzer whose sample values show the index
 * they came from, change some of its fields where needed, call compactClickCapture and read the
 * analyzer back, since the work is done in place.
 */
#include "dsp/clean/analyzers/ClickCaptureCompaction.h"
#include "support/CaptureFixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace ZuvovIvez;

namespace
{
/** The trimming as it reads: every chunk compared with every earlier one. The sweep must give the same results. */
std::vector<ChunkPos> trimByComparingAll (std::vector<ChunkPos> chunks)
{
    // Chunks are taken in list order and only those before b are altered, so chunks[b] still has
    // its full length at its turn. It trims with everything it recorded, even if a later chunk
    // cuts it down afterwards.
    for (size_t b = 1; b < chunks.size(); ++b)
    {
        const auto p = chunks[b].transportPos, q = p + chunks[b].numSamples;
        if (chunks[b].numSamples <= 0)
            continue;

        for (size_t j = 0; j < b; ++j)
        {
            auto& c = chunks[j];
            if (c.numSamples <= 0)
                continue;
            const auto a = c.transportPos, e = a + c.numSamples;
            // Ranges are half open, so chunks that only touch do not overlap: with 0..100 and then
            // 100..200, p < e is 100 < 100 and both stay whole.
            if (! (p < e && q > a))
                continue;
            // When the later chunk starts inside this one, only the head is kept, even if this one
            // runs on beyond q, because a chunk describes a single range: 0..300 against 100..150
            // becomes 0..100, and 150..300 is lost.
            if (p <= a && q >= e)
                c.numSamples = 0;
            else if (p > a)
                c.numSamples = (int32_t) (p - a);
            else
            {
                // The capture offset and the timeline position must move by the same amount, or
                // the chunk would point at the wrong samples. For 50..150 at offset 0 against
                // 0..100, q - a is 50: offset 50, position 100, 50 samples left.
                c.captureOffset += q - a;
                c.transportPos = q;
                c.numSamples -= (int32_t) (q - a);
            }
        }
    }

    // Chunks that arrived without samples go here as well as those trimmed to nothing. The rest
    // keep their list order, which the comparisons with the sweep rely on.
    chunks.erase (std::remove_if (chunks.begin(), chunks.end(), [] (auto& c)
                                  { return c.numSamples <= 0; }),
                  chunks.end());
    return chunks;
}

/** A click analyzer whose captures hold sample values equal to their index (the channels offset by 0.25 and 0.5). */
std::unique_ptr<ClickAnalyzer> captured (int64_t length, std::vector<ChunkPos> chunks, bool stereo)
{
    auto analyzer = CaptureFixture::counting<ClickAnalyzer> (length, std::move (chunks));
    if (stereo)
    {
        // Copied before the fractions are added, so all three captures start with the same length
        // and layout; the fraction then tells which capture a sample was read from.
        analyzer->captureLeft = analyzer->capture;
        analyzer->captureRight = analyzer->capture;
        for (auto& v : analyzer->captureLeft)
            v += 0.25f;
        for (auto& v : analyzer->captureRight)
            v += 0.5f;
        analyzer->stereoCaptured = true;
    }
    return analyzer;
}
} // namespace

TEST (ClickCaptureCompaction, TheLaterCaptureWinsAndEarlierOnesKeepWhatLiesOutsideItsStart)
{
    const struct
    {
        const char* what;
        std::vector<ChunkPos> chunks;
        std::vector<ChunkPos> trimmed; // in list order
    } cases[] = {
        { "the same passage played twice", { { 0, 1000, 100 }, { 100, 1000, 100 } }, { { 100, 1000, 100 } } },
        { "an earlier chunk starting before keeps its head", { { 0, 0, 100 }, { 100, 50, 100 } }, { { 0, 0, 50 }, { 100, 50, 100 } } },
        { "one starting inside loses its head", { { 0, 50, 100 }, { 100, 0, 100 } }, { { 50, 100, 50 }, { 100, 0, 100 } } },
        { "one around the later keeps only its head", { { 0, 0, 300 }, { 300, 100, 50 } }, { { 0, 0, 100 }, { 300, 100, 50 } } },
        { "one inside the later is dropped", { { 0, 120, 10 }, { 10, 100, 50 } }, { { 10, 100, 50 } } },
        { "touching chunks keep everything", { { 0, 0, 100 }, { 100, 100, 100 } }, { { 0, 0, 100 }, { 100, 100, 100 } } },
        { "a chunk without samples trims nothing", { { 0, 0, 100 }, { 100, 50, 0 } }, { { 0, 0, 100 } } },
        { "the latest of three takes", { { 0, 0, 100 }, { 100, 0, 100 }, { 200, 20, 30 } }, { { 100, 0, 20 }, { 200, 20, 30 } } },
    };

    for (const auto& c : cases)
    {
        // The reference is held to the same expected lists, so the random test below compares the
        // sweep with something already checked against known results.
        EXPECT_EQ (trimOverlappingChunks (c.chunks), c.trimmed) << c.what;
        EXPECT_EQ (trimByComparingAll (c.chunks), c.trimmed) << c.what << " (as the trimming reads)";
    }
}

TEST (ClickCaptureCompaction, TheSweepTrimsAsComparingEveryChunkWithEveryEarlierOneWould)
{
    // The fixed seed makes the lists repeat from run to run. Up to 29 chunks of up to 400 samples
    // starting within 0..2000 overlap often, and sizes down to -5 bring in chunks without samples.
    std::mt19937 random (7);
    std::uniform_int_distribution<int64_t> position (0, 2000);
    std::uniform_int_distribution<int32_t> size (-5, 400);

    for (int round = 0; round < 500; ++round)
    {
        std::vector<ChunkPos> chunks;
        int64_t offset = 0;
        for (int i = 0, n = (int) (random() % 30); i < n; ++i)
        {
            const auto count = size (random);
            chunks.push_back ({ offset, position (random), count });
            // Only real samples advance the offset, so the chunks lie end to end in the capture:
            // sizes 100, -5 and 30 give offsets 0, 100 and 100.
            offset += std::max (0, count);
        }
        ASSERT_EQ (trimOverlappingChunks (chunks), trimByComparingAll (chunks)) << "round " << round;
    }
}

TEST (ClickCaptureCompaction, MovesTheKeptSamplesOfAllThreeCapturesTogether)
{
    auto analyzer = captured (300, { { 0, 1000, 100 }, { 100, 1050, 100 }, { 200, 5000, 100 } }, true);
    compactClickCapture (*analyzer);

    // The first chunk keeps its 50 samples before the second; the list ends up sorted by timeline position.
    const std::vector<ChunkPos> chunks { { 0, 1000, 50 }, { 50, 1050, 100 }, { 150, 5000, 100 } };
    EXPECT_EQ (analyzer->chunks, chunks);
    ASSERT_EQ (analyzer->captureLen, 250);
    ASSERT_TRUE (analyzer->stereoCaptured);
    // The sizes are asserted rather than expected, as the loop below would index past the end of a
    // shorter vector.
    ASSERT_EQ (analyzer->capture.size(), 250u);
    ASSERT_EQ (analyzer->captureLeft.size(), 250u);
    ASSERT_EQ (analyzer->captureRight.size(), 250u);
    for (size_t i = 0; i < 250; ++i)
    {
        // Samples 50 to 99 were cut out, so from index 50 on each value comes from 50 places
        // further: index 50 holds 100 and index 249 holds 299. Exact comparison works because
        // these small numbers plus 0.25 or 0.5 are exact in a float.
        const float original = i < 50 ? (float) i : (float) (i + 50);
        EXPECT_EQ (analyzer->capture[i], original);
        EXPECT_EQ (analyzer->captureLeft[i], original + 0.25f);
        EXPECT_EQ (analyzer->captureRight[i], original + 0.5f);
    }
}

TEST (ClickCaptureCompaction, ChannelCapturesThatMissChunksAreDropped)
{
    // A mono chunk captured after (or before) stereo ones leaves the channel captures short of the mono capture, so
    // they no longer share its layout: copying the kept ranges from them would read past their end.
    auto analyzer = captured (300, { { 0, 0, 100 }, { 100, 100, 100 }, { 200, 200, 100 } }, true);
    analyzer->captureLeft.resize (200);
    analyzer->captureRight.resize (200);
    compactClickCapture (*analyzer);

    EXPECT_FALSE (analyzer->stereoCaptured);
    EXPECT_TRUE (analyzer->captureLeft.empty());
    EXPECT_TRUE (analyzer->captureRight.empty());
    EXPECT_EQ (analyzer->captureLen, 300);
    EXPECT_EQ (analyzer->capture.size(), 300u);

    auto single = captured (300, { { 0, 0, 300 } }, true);
    // Only the right channel is short, by one sample, and a lone chunk leaves nothing to trim, so
    // the flag has to fall because of the length alone.
    single->captureRight.pop_back();
    compactClickCapture (*single);
    EXPECT_FALSE (single->stereoCaptured) << "also with one chunk";
}

TEST (ClickCaptureCompaction, ChunksOutsideTheCaptureAreDropped)
{
    // The second chunk would end at 250 in a capture of 200 samples and the third starts before
    // the capture; the others end at 100 and 150 and stay. None overlap on the timeline, so no
    // chunk goes for that reason.
    auto analyzer = captured (200, { { 0, 0, 100 }, { 150, 500, 100 }, { -10, 900, 5 }, { 100, 300, 50 } }, false);
    // A bound taken from captureLen would let the chunk ending at 250 through, so the test passes
    // only if the size of the capture itself counts.
    analyzer->captureLen = 1000; // more than the capture holds
    compactClickCapture (*analyzer);

    const std::vector<ChunkPos> chunks { { 0, 0, 100 }, { 100, 300, 50 } };
    EXPECT_EQ (analyzer->chunks, chunks);
    EXPECT_EQ (analyzer->captureLen, 150);
    EXPECT_EQ (analyzer->capture.size(), 150u);
}
