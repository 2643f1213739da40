/*
 * Checks the committed PNG artwork in two ways: its headers against a table of sizes and formats,
 * and its decoded pixels against what the drawing tool produces when run again. Headers are read
 * from raw bytes because a decoded image no longer tells the file's bit depth, while pixels are
 * compared after decoding, so two files may be compressed differently and still pass. A last test
 * pins the exit codes for bad arguments.
 */
#include <gtest/gtest.h>

#include "TestPaths.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
const juce::File committed { CORVANE_RESOURCES_DIR };

struct PngHeader
{
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = 0; // 2 RGB, 6 RGBA
};

/** The image header of a PNG file, read from its bytes (the first chunk of every PNG). */
PngHeader headerOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // Byte 25 is the last one read, so 26 bytes are the minimum; an unreadable or shorter file
    // gives an all-zero header, which matches no expected size.
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 26)
        return {};
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    const auto bigEndian = [b] (int at)
    { return (int) juce::ByteOrder::bigEndianInt (b + at); };
    // The 8-byte signature and the chunk's length and type come first, so the width starts at 16
    // and the height at 20, both big-endian, followed by one byte each for depth and colour type.
    return { bigEndian (16), bigEndian (20), b[24], b[25] };
}

/** The first pixel at which two images differ, or nothing when they are the same. */
std::optional<juce::Point<int>> firstDifference (const juce::Image& a, const juce::Image& b)
{
    // Only a's bounds are walked, so b must be at least as large; the caller asserts equal bounds
    // first.
    const juce::Image::BitmapData left (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData right (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (left.getPixelColour (x, y) != right.getPixelColour (x, y))
                return juce::Point<int> { x, y };
    return std::nullopt;
}
} // namespace

TEST (ArtworkTool, CommittedImagesHaveTheirFormatsAndSizes)
{
    struct Expected
    {
        const char* name;
        PngHeader header;
    };
    const Expected cases[] = {
        { "QLF_cat_headphones.png", { 2172, 724, 8, 2 } },
        { "QLF_color_symbol.png", { 2000, 2000, 8, 6 } },
    };
    for (const auto& expected : cases)
    {
        SCOPED_TRACE (expected.name);
        const auto header = headerOf (committed.getChildFile (expected.name));
        EXPECT_EQ (header.width, expected.header.width);
        EXPECT_EQ (header.height, expected.header.height);
        EXPECT_EQ (header.bitDepth, expected.header.bitDepth);
        EXPECT_EQ (header.colourType, expected.header.colourType);
    }
}

TEST (ArtworkTool, DrawingAgainGivesTheCommittedImages)
{
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());

    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { CORVANE_ARTWORK_PATH, folder.getFullPathName() }));
    // Reading to the end before waiting keeps the pipe drained, so a talkative tool cannot block
    // on a full one.
    const auto output = tool.readAllProcessOutput();
    ASSERT_TRUE (tool.waitForProcessToFinish (60000));
    ASSERT_EQ (tool.getExitCode(), 0u) << output;

    for (const auto* name : { "QLF_cat_headphones.png", "QLF_color_symbol.png" })
    {
        SCOPED_TRACE (name);
        const auto drawn = folder.getChildFile (name);
        const auto header = headerOf (drawn);
        const auto expectedHeader = headerOf (committed.getChildFile (name));
        EXPECT_EQ (header.colourType, expectedHeader.colourType);
        EXPECT_EQ (header.bitDepth, expectedHeader.bitDepth);

        const auto image = juce::ImageFileFormat::loadFrom (drawn);
        const auto expected = juce::ImageFileFormat::loadFrom (committed.getChildFile (name));
        ASSERT_TRUE (image.isValid() && expected.isValid());
        EXPECT_EQ (image.getFormat(), expected.getFormat());
        ASSERT_EQ (image.getBounds(), expected.getBounds());
        const auto difference = firstDifference (image, expected);
        // The message dereferences the optional, but gtest evaluates it only when the expectation
        // fails, which is when there is a pixel to report.
        EXPECT_FALSE (difference.has_value()) << "first differing pixel at " << difference->toString();
    }
    folder.deleteRecursively();
}

TEST (ArtworkTool, RefusesAMissingFolderOrArguments)
{
    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-artwork-folder");
    // A missing argument must give 2, a folder that does not exist 1.
    const std::pair<juce::StringArray, juce::uint32> cases[] = {
        { { CORVANE_ARTWORK_PATH }, 2 },
        { { CORVANE_ARTWORK_PATH, missing.getFullPathName() }, 1 },
    };
    for (const auto& [command, exitCode] : cases)
    {
        juce::ChildProcess tool;
        ASSERT_TRUE (tool.start (command));
        const auto output = tool.readAllProcessOutput();
        ASSERT_TRUE (tool.waitForProcessToFinish (30000));
        EXPECT_EQ (tool.getExitCode(), exitCode) << output;
    }
    // Refusing the folder also means not creating it.
    EXPECT_FALSE (missing.exists());
}
