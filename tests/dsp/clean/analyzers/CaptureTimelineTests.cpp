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
    EXPECT_EQ (timeline.toTimeline (100), 50);
    EXPECT_EQ (timeline.toTimeline (149), 99);
    EXPECT_EQ (timeline.toTimeline (150), 1150) << "past the capture: through the last chunk";
    EXPECT_EQ (timeline.toTimeline (-256), 744);

    EXPECT_EQ (timeline.toCapture (1000), 0);
    EXPECT_EQ (timeline.toCapture (60), 110);
    EXPECT_EQ (timeline.toCapture (1100), 100) << "past the last chunk";
    EXPECT_EQ (timeline.toCapture (500), -500) << "in the timeline gap: through the last chunk";
    EXPECT_EQ (timeline.toCapture (0), -1000);

    EXPECT_EQ (timeline.chunkStarts(), (std::vector<int64_t> { 0, 100 }));
    EXPECT_FALSE (timeline.empty());
    EXPECT_TRUE (CaptureTimeline ({}).empty());
}
