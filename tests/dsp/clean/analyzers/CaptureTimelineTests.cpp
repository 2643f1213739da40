/*
 * Checks the mapping between capture offsets and timeline positions that CaptureTimeline builds
 * from chunk records, in both directions, and the list of jumps it derives from them. The records
 * come sorted by timeline position, so their order can differ from the order in the capture.
 */
#include "dsp/clean/analyzers/CaptureTimeline.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

TEST (CaptureTimeline, MapsThroughTheChunkThatHoldsThePositionElseThroughTheLastChunk)
{
    // Capture [0, 100) plays at 1000, [100, 150) at 50: sorted, the chunk at 1000 is the last.
    const std::vector<ChunkPos> chunks { { 100, 50, 50 }, { 0, 1000, 100 } };
    const CaptureTimeline timeline (chunks);

    EXPECT_EQ (timeline.toTimeline (0), 1000);
    EXPECT_EQ (timeline.toTimeline (99), 1099);
    // Chunk ends are exclusive: offset 100 belongs to the chunk that starts there, not to the one
    // that ends there.
    EXPECT_EQ (timeline.toTimeline (100), 50);
    EXPECT_EQ (timeline.toTimeline (149), 99);
    EXPECT_EQ (timeline.toTimeline (150), 1150) << "past the capture: through the last chunk";
    // Offsets before the capture also go through the last chunk: 1000 - 256 = 744.
    EXPECT_EQ (timeline.toTimeline (-256), 744);

    EXPECT_EQ (timeline.toCapture (1000), 0);
    // 60 lies 10 samples into the chunk at 50, which starts at capture offset 100.
    EXPECT_EQ (timeline.toCapture (60), 110);
    EXPECT_EQ (timeline.toCapture (1100), 100) << "past the last chunk";
    EXPECT_EQ (timeline.toCapture (500), -500) << "in the timeline gap: through the last chunk";
    EXPECT_EQ (timeline.toCapture (0), -1000);

    EXPECT_FALSE (timeline.empty());
    EXPECT_TRUE (CaptureTimeline ({}).empty());
}

TEST (CaptureTimeline, JumpsWhereAChunkDoesNotGoOnFromTheChunkBeforeItInTheCapture)
{
    const struct
    {
        const char* what;
        std::vector<ChunkPos> chunks; // compacted: sorted by timeline position
        // Jumps are capture offsets, found in capture order. In the jump back, capture [0, 100)
        // ends at timeline 600 but offset 100 plays at 0, so 100 is a jump.
        std::vector<int64_t> jumps;
    } cases[] = {
        { "host blocks of one pass run on", { { 0, 4800, 512 }, { 512, 5312, 512 }, { 1024, 5824, 16 } }, {} },
        { "the pieces of one media item run on", { { 0, 0, 4096 }, { 4096, 4096, 4096 }, { 8192, 8192, 1808 } }, {} },
        { "a gap between media items", { { 0, 0, 48000 }, { 48000, 480000, 48000 } }, { 48000 } },
        { "a jump back on the timeline", { { 100, 0, 100 }, { 0, 500, 100 } }, { 100 } },
        { "the capture's first sample is no jump", { { 0, 700, 10 } }, {} },
        { "the chunk after a jump runs on again", { { 0, 0, 64 }, { 64, 1000, 64 }, { 128, 1064, 64 } }, { 64 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CaptureTimeline (c.chunks).timelineJumps(), c.jumps) << c.what;
}
