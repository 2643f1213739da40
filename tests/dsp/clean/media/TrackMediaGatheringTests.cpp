/*
 * Writes WAV files into a scratch folder, gathers them and checks the result: one mono run of
 * samples, and chunks that tie stretches of it to the timeline. An item gives a path, then its
 * timeline position, its offset into the file and its length in seconds. A chunk gives its
 * position in the run, its timeline position and its length, in samples at the gathering rate. The
 * tests cover plain gathering, unreadable items, and the two ways a run ends early: the length
 * limit and an exit request.
 */
#include "dsp/clean/media/TrackMediaGathering.h"
#include "support/ScratchFolder.h"

using ZuvovIvez::ChunkPos;

namespace
{
class TrackMediaGathering : public ScratchFolder
{
protected:
    static MediaGatherOptions at (double rate, MediaChunkLayout layout = MediaChunkLayout::onePerItem)
    {
        MediaGatherOptions options;
        options.rate = rate;
        options.layout = layout;
        return options;
    }
};
} // namespace

TEST_F (TrackMediaGathering, ChunkRecordsPerItemOrPerBlockOf4096)
{
    const auto file = writeSineWav (folder.getChildFile ("item.wav"), 48000.0, 1, 10000);
    // The item asks for 10 s but the file holds only 10000 samples, so the gathering must end with
    // the file.
    const std::vector<TrackMediaInfo> items { { file.getFullPathName(), 1.0, 0.0, 10.0 } };
    const int64_t p = 48000;

    const auto blocks = gatherTrackMedia (items, at (48000.0, MediaChunkLayout::blocksOf4096));
    EXPECT_EQ (blocks.mono.size(), 10000u);
    // 4096 + 4096 + 1808 = 10000: the last block is shorter, and both positions advance together
    // from the item's start at 1.0 s.
    EXPECT_EQ (blocks.chunks, (std::vector<ChunkPos> { { 0, p, 4096 }, { 4096, p + 4096, 4096 }, { 8192, p + 8192, 1808 } }));

    const auto whole = gatherTrackMedia (items, at (48000.0));
    EXPECT_EQ (whole.chunks, (std::vector<ChunkPos> { { 0, p, 10000 } }));
    EXPECT_EQ (whole.firstFileRate, 48000.0);
    EXPECT_FALSE (whole.stopped);
    EXPECT_FALSE (whole.cutAtLimit);
}

TEST_F (TrackMediaGathering, ItemsFollowOneAnotherInTheCaptureAndKeepTheirPlaceOnTheTimeline)
{
    const auto file = writeSineWav (folder.getChildFile ("second.wav"), 44100.0, 2, 44100);
    const auto path = file.getFullPathName();
    const std::vector<TrackMediaInfo> items { { path, 0.0, 0.0, 1.0 },
                                              { folder.getChildFile ("missing.wav").getFullPathName(), 3.0, 0.0, 1.0 },
                                              { path, 5.0, 7.0, 1.0 }, // past the file's end
                                              { path, 10.0, 0.0, 1.0 } };
    const auto media = gatherTrackMedia (items, at (48000.0));
    EXPECT_EQ (media.mono.size(), 96000u);
    // One second at 44.1 kHz becomes 48000 samples. The two skipped items leave no gap in the run,
    // so the last item starts at 48000 there but at 10 s x 48000 = 480000 on the timeline.
    EXPECT_EQ (media.chunks, (std::vector<ChunkPos> { { 0, 0, 48000 }, { 48000, 480000, 48000 } }));
    EXPECT_EQ (media.firstFileRate, 44100.0);
}

TEST_F (TrackMediaGathering, NothingReadableLeavesNoRate)
{
    const std::vector<TrackMediaInfo> items { { folder.getChildFile ("missing.wav").getFullPathName(), 0.0, 0.0, 1.0 } };
    const auto media = gatherTrackMedia (items, at (48000.0));
    EXPECT_TRUE (media.mono.empty());
    EXPECT_TRUE (media.chunks.empty());
    EXPECT_EQ (media.firstFileRate, 0.0);
}

TEST_F (TrackMediaGathering, ARunReadsAtMostTwentyMinutes)
{
    // At 1 kHz twenty minutes are 1.2 million samples: two 13-minute items fill them and the third is left out.
    const int frames = 13 * 60 * 1000;
    const auto file = writeWavFile (folder.getChildFile ("long.wav"), Signals::constant (1, frames, 0.1f), 1000.0, 16);
    const auto path = file.getFullPathName();
    const std::vector<TrackMediaInfo> items { { path, 0.0, 0.0, 780.0 }, { path, 800.0, 0.0, 780.0 }, { path, 1600.0, 0.0, 780.0 } };
    const auto media = gatherTrackMedia (items, at (1000.0));
    EXPECT_TRUE (media.cutAtLimit);
    EXPECT_EQ ((double) media.mono.size(), maxMediaSecondsPerRun * 1000.0);
    ASSERT_EQ (media.chunks.size(), 2u);
    // The second item starts at 780000 in the run and gets only the 1200000 - 780000 = 420000
    // samples that are left.
    EXPECT_EQ (media.chunks[1], (ChunkPos { frames, 800000, (int32_t) (1200000 - frames) }));
}

TEST_F (TrackMediaGathering, AnExitRequestStopsBetweenItemsAndBlocks)
{
    const auto file = writeSineWav (folder.getChildFile ("item.wav"), 48000.0, 1, 48000);
    const std::vector<TrackMediaInfo> items (3, { file.getFullPathName(), 0.0, 0.0, 1.0 });
    // The callback asks for the exit on its first, second or fifth call, so the request comes at
    // different depths of the run.
    for (const int askedBeforeExit : { 0, 1, 4 })
    {
        int asked = 0;
        auto options = at (48000.0);
        options.exitRequested = [&]
        { return asked++ >= askedBeforeExit; };
        std::atomic<float> progress { 0.0f };
        options.progress = &progress;
        const auto media = gatherTrackMedia (items, options);
        EXPECT_TRUE (media.stopped);
        EXPECT_LE (progress.load(), 0.04f);
    }
}
