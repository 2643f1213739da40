/*
 * Checks BoundedTextFile::read against real files in a temporary folder that each test creates at
 * its start and deletes at its end. Both tests run a table of cases through a loop and stream the
 * case's name into the expectations, so that a failure tells which row broke. The first table
 * covers how bytes become text, the second which files are turned down for their size or kind.
 */
#include <gtest/gtest.h>

#include "util/BoundedTextFile.h"

#include <sys/stat.h>

namespace
{
juce::File fileWithBytes (const juce::File& folder, const char* name, const std::vector<unsigned char>& bytes)
{
    const auto file = folder.getChildFile (name);
    // FileOutputStream appends to an existing file, and the decoding test reuses one name for its
    // cases, so without this the bytes would follow those of the case before.
    file.deleteFile();
    juce::FileOutputStream (file).write (bytes.data(), bytes.size());
    return file;
}
} // namespace

TEST (BoundedTextFile, DecodesTheWayTheFrameworkDoes)
{
    const auto folder = juce::File::createTempFile ("bounded");
    folder.createDirectory();
    const struct
    {
        const char* what;
        std::vector<unsigned char> bytes;
        juce::String text;
    } cases[] = {
        { "UTF-8", { 'N', 'A', 'M', 'E', ' ', 0xc3, 0xa9 }, juce::String (juce::CharPointer_UTF8 ("NAME \xc3\xa9")) },
        { "UTF-8 with byte order mark", { 0xef, 0xbb, 0xbf, 'a', 'b' }, "ab" },
        { "UTF-16 little-endian", { 0xff, 0xfe, 'a', 0, 'b', 0 }, "ab" },
        { "not UTF-8: Windows-1252", { 'c', 'a', 'f', 0xe9 }, juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")) },
        { "empty", {}, {} },
    };

    for (const auto& c : cases)
    {
        const auto read = BoundedTextFile::read (fileWithBytes (folder, "text", c.bytes), 100);
        EXPECT_EQ (read.outcome, BoundedTextFile::Outcome::read) << c.what;
        EXPECT_EQ (read.text, c.text) << c.what;
        // The size counts the file's raw bytes, not the decoded text: the UTF-8 case with a byte
        // order mark expects 5 for "ab".
        EXPECT_EQ (read.sizeInBytes, (juce::int64) c.bytes.size()) << c.what;
    }
    folder.deleteRecursively();
}

TEST (BoundedTextFile, RefusesWhatItShouldNotRead)
{
    const auto folder = juce::File::createTempFile ("bounded");
    folder.createDirectory();
    const auto tenBytes = fileWithBytes (folder, "ten", std::vector<unsigned char> (10, 'x'));
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // read that opened it would hang the test instead of failing it.
    const auto fifo = folder.getChildFile ("fifo");
    ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600);

    const struct
    {
        const char* what;
        juce::File file;
        juce::int64 limit;
        BoundedTextFile::Outcome outcome;
    } cases[] = {
        { "at the limit", tenBytes, 10, BoundedTextFile::Outcome::read },
        { "above the limit", tenBytes, 9, BoundedTextFile::Outcome::tooLarge },
        { "missing", folder.getChildFile ("missing"), 10, BoundedTextFile::Outcome::unreadable },
        { "a folder", folder, 10, BoundedTextFile::Outcome::unreadable },
        { "a FIFO, never opened", fifo, 10, BoundedTextFile::Outcome::unreadable },
    };

    for (const auto& c : cases)
    {
        const auto read = BoundedTextFile::read (c.file, c.limit);
        EXPECT_EQ (read.outcome, c.outcome) << c.what;
        EXPECT_EQ (read.text.isEmpty(), c.outcome != BoundedTextFile::Outcome::read) << c.what;
    }
    folder.deleteRecursively();
}
