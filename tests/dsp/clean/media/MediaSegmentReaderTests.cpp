/*
 * Tests reading an item's stretch of an audio file as mono samples appended to a vector: rate
 * conversion, channel mean, rounding of the stretch, unreadable paths, the append limit and a
 * request to exit. WAV files are written into a scratch folder, read back through one helper, and
 * judged by the result's fields and by the vector itself. In the ramp files a sample's value tells
 * its place in the file, so a wrong start or rate shows in the numbers.
 */
#include "dsp/clean/media/MediaSegmentReader.h"
#include "support/ScratchFolder.h"

#include <cmath>

namespace
{
/** A float WAV whose every channel holds 0, 1, 2, ... scaled by 1/samples, channel c offset by c. */
juce::AudioBuffer<float> ramps (int channels, int samples)
{
    // Channel 1 reaches nearly 2 and channel 2 nearly 3, beyond full scale, so a file of several
    // ramps must be written in a format that keeps values over 1.
    juce::AudioBuffer<float> audio (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            audio.setSample (c, i, (float) i / (float) samples + (float) c);
    return audio;
}

class MediaSegmentReader : public ScratchFolder
{
protected:
    juce::AudioFormatManager formats;

    void SetUp() override
    {
        // The override replaces the base's version, so it has to call it for the tests to get
        // their folder. Without registered formats the manager has nothing to open a WAV file
        // with.
        ScratchFolder::SetUp();
        formats.registerBasicFormats();
    }

    TrackMediaInfo item (const juce::File& file, double offset, double length) const
    {
        return { file.getFullPathName(), 0.0, offset, length };
    }

    MediaSegmentRead read (const TrackMediaInfo& media, std::vector<float>& mono, const MediaSegmentOptions& options)
    {
        return cvAppendSegmentMonoAtRate (formats, media, mono, options);
    }

    static MediaSegmentOptions at (double targetRate, FrameRounding rounding = FrameRounding::nearest,
                                   int64_t maxAppend = std::numeric_limits<int32_t>::max())
    {
        MediaSegmentOptions options;
        options.targetRate = targetRate;
        options.rounding = rounding;
        options.maxAppend = maxAppend;
        return options;
    }
};
} // namespace

TEST_F (MediaSegmentReader, ConvertsToTheTargetRateByLinearInterpolation)
{
    const int frames = 44100;
    const auto file = writeWavFile (folder.getChildFile ("ramp.wav"), ramps (1, frames), 44100.0, 32);

    struct Case
    {
        double target;
        int64_t expected;
    };
    for (const auto& c : { Case { 48000.0, std::llround (frames * 48000.0 / 44100.0) }, // converted
                           Case { 44100.09, frames },                                   // within 0.1 Hz: as it is
                           Case { 0.0, frames },                                        // no target: as it is
                           Case { 22050.0, frames / 2 } })
    {
        SCOPED_TRACE (c.target);
        std::vector<float> mono { 7.0f }; // what is there stays
        // The item asks for 10 seconds of a one-second file, so the file's end sets the count:
        // 44100 frames, or 48000 samples after conversion to 48 kHz.
        const auto result = read (item (file, 0.0, 10.0), mono, at (c.target));
        ASSERT_TRUE (result.opened);
        EXPECT_EQ (result.fileRate, 44100.0);
        EXPECT_EQ (result.appended, c.expected);
        ASSERT_EQ ((int64_t) mono.size(), c.expected + 1);
        EXPECT_EQ (mono[0], 7.0f);

        // Sample j lies at j x file rate / target rate in the file: on a ramp, the interpolation is exact, across
        // the blocks in which the file is read too.
        const auto step = c.target > 0.0 && std::abs (c.target - 44100.0) > 0.1 ? 44100.0 / c.target : 1.0;
        // At 48 kHz the step is 0.91875 and sample 47999 falls at 44099.08, past the last frame
        // 44099, hence the clamp in the expected value. The search stops at the first wrong
        // sample, so a failure reports one index.
        int64_t firstWrong = -1;
        for (int64_t j = 0; j < c.expected && firstWrong < 0; ++j)
            if (std::abs (mono[(size_t) j + 1] - std::min (j * step, (double) frames - 1.0) / frames) > 2e-6)
                firstWrong = j;
        EXPECT_EQ (firstWrong, -1);
    }
}

TEST_F (MediaSegmentReader, TakesTheMeanOfTheFirstTwoChannelsOnly)
{
    const auto file = writeWavFile (folder.getChildFile ("three.wav"), ramps (3, 1000), 48000.0, 32);
    std::vector<float> mono;
    const auto result = read (item (file, 0.0, 1.0), mono, at (48000.0));
    // All three channels are reported although two are mixed. A mean over three would be ramp + 1,
    // which the check on + 0.5 tells apart.
    EXPECT_EQ (result.channels, 3);
    ASSERT_EQ (mono.size(), 1000u);
    for (int i : { 0, 500, 999 })
        EXPECT_NEAR (mono[(size_t) i], (float) i / 1000.0f + 0.5f, 1e-6f); // (ramp + ramp + 1) / 2, not + 2
}

TEST_F (MediaSegmentReader, ReadsTheItemsStretchOfTheFile)
{
    const auto file = writeWavFile (folder.getChildFile ("ramp.wav"), ramps (1, 1000), 1000.0, 32);

    struct Case
    {
        double offset, length;
        FrameRounding rounding;
        int64_t start, appended;
    };
    // One frame is a millisecond here, so an offset of 100.6 frames becomes 101 by rounding and
    // 100 by truncation. A length of 5 seconds is cut at the file's end, but an infinite one
    // yields nothing, and so do a negative offset and one that is not a number.
    for (const auto& c : { Case { 0.1006, 0.2004, FrameRounding::nearest, 101, 200 },
                           Case { 0.1006, 0.2006, FrameRounding::truncate, 100, 200 },
                           Case { 0.9, 5.0, FrameRounding::nearest, 900, 100 }, // to the file's end
                           Case { 1.0, 1.0, FrameRounding::nearest, 0, 0 },     // at the end: nothing
                           Case { 5.0, 1.0, FrameRounding::nearest, 0, 0 },     // past it
                           Case { 0.5, 0.0, FrameRounding::nearest, 500, 0 },   // plays for no time
                           Case { -1.0, 1.0, FrameRounding::nearest, 0, 0 },
                           Case { std::nan (""), 1.0, FrameRounding::nearest, 0, 0 },
                           Case { 0.0, HUGE_VAL, FrameRounding::nearest, 0, 0 } })
    {
        SCOPED_TRACE (juce::String (c.offset) + " " + juce::String (c.length));
        std::vector<float> mono;
        const auto result = read (item (file, c.offset, c.length), mono, at (1000.0, c.rounding));
        EXPECT_TRUE (result.opened);
        EXPECT_EQ (result.appended, c.appended);
        ASSERT_EQ ((int64_t) mono.size(), c.appended);
        // An empty read has no first sample and its start is not compared, so the start given in
        // those rows has no effect.
        if (c.appended > 0)
        {
            EXPECT_EQ (result.startFrame, c.start);
            EXPECT_NEAR (mono.front(), (float) c.start / 1000.0f, 1e-6f);
        }
    }
}

TEST_F (MediaSegmentReader, FilesThatCannotBeReadAppendNothing)
{
    const auto text = folder.getChildFile ("not-audio.wav");
    text.replaceWithText ("RIFF but not really a wave file");
    const auto good = writeSineWav (folder.getChildFile ("good.wav"), 48000.0, 1, 4800);

    // The bare name good.wav matches a file in the folder but is refused without its full path;
    // the last check opens that same file by its full path.
    for (const auto& path : { text.getFullPathName(), folder.getChildFile ("missing.wav").getFullPathName(),
                              folder.getFullPathName(), juce::String ("good.wav"), juce::String() })
    {
        SCOPED_TRACE (path);
        std::vector<float> mono { 1.0f };
        const auto result = read ({ path, 0.0, 0.0, 1.0 }, mono, at (48000.0));
        EXPECT_FALSE (result.opened);
        EXPECT_EQ (result.fileRate, 0.0);
        EXPECT_EQ (mono.size(), 1u);
    }
    std::vector<float> mono;
    EXPECT_TRUE (read (item (good, 0.0, 1.0), mono, at (0.0)).opened);
}

TEST_F (MediaSegmentReader, AppendsNoMoreThanItIsAllowed)
{
    const auto file = writeSineWav (folder.getChildFile ("sine.wav"), 44100.0, 2, 44100);
    for (const double target : { 44100.0, 48000.0, 8000.0 })
    {
        SCOPED_TRACE (target);
        std::vector<float> mono;
        // The limit counts samples at the target rate, not frames of the file: at 8000 Hz, 1000
        // samples span about 5500 frames.
        const auto result = read (item (file, 0.0, 1.0), mono, at (target, FrameRounding::nearest, 1000));
        EXPECT_EQ (result.appended, 1000);
        EXPECT_EQ (mono.size(), 1000u);
        EXPECT_TRUE (result.cutAtLimit);
    }
    std::vector<float> mono;
    const auto nothing = read (item (file, 0.0, 1.0), mono, at (48000.0, FrameRounding::nearest, 0));
    EXPECT_EQ (nothing.appended, 0);
    EXPECT_TRUE (mono.empty());
}

TEST_F (MediaSegmentReader, AnExitRequestEndsTheReadWithNothingAppended)
{
    const auto file = writeSineWav (folder.getChildFile ("long.wav"), 48000.0, 2, 48000 * 3);
    for (const int blocksBeforeExit : { 0, 2 })
    {
        int asked = 0;
        std::vector<float> mono { 0.5f };
        auto options = at (44100.0);
        // With 2 the answers are no, no, yes, so two blocks have been read when the exit comes.
        // Nothing of them may stay in the vector, which must hold its 0.5 alone.
        options.exitRequested = [&]
        { return asked++ >= blocksBeforeExit; };
        const auto result = read (item (file, 0.0, 3.0), mono, options);
        EXPECT_TRUE (result.stopped);
        EXPECT_EQ (result.appended, 0);
        EXPECT_EQ (mono, std::vector<float> { 0.5f });
        EXPECT_EQ (asked, blocksBeforeExit + 1); // asked before every block of 16384 frames
    }
}

TEST_F (MediaSegmentReader, TheOutputGrowsWithTheBlocksRead)
{
    // A long item is not laid out whole before its first block: an exit request is heard before the output takes
    // room for more than the blocks read so far complete (one sample to spare).
    const auto file = writeSineWav (folder.getChildFile ("long.wav"), 48000.0, 1, 48000 * 3);
    std::vector<float> mono;
    std::vector<size_t> heldAtEachAsk;
    auto options = at (24000.0);
    // The vector is captured by reference because its size is wanted while the read is still
    // filling it.
    options.exitRequested = [&]
    {
        heldAtEachAsk.push_back (mono.size());
        return false;
    };
    const auto result = read (item (file, 0.0, 3.0), mono, options);
    EXPECT_EQ (result.appended, 72000);
    EXPECT_EQ (mono.size(), 72000u);
    ASSERT_EQ (heldAtEachAsk.size(), 9u); // before each block of 16384 frames
    // Two file frames make one output sample, so a full block completes 8192. The size may be at
    // most 1 before block 0 and 65537 before block 8, which a vector sized at once for all 72000
    // would exceed.
    for (size_t block = 0; block < heldAtEachAsk.size(); ++block)
        EXPECT_LE (heldAtEachAsk[block], block * 16384 / 2 + 1) << block;
}
