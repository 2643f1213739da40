/*
 * Moves a state tree to and from an XML file. Writing builds the XML first, so a tree that has
 * none leaves the disk untouched, then fills a temporary file and puts it over the target only
 * after a flush without error. Reading goes from the file's status through a bounded read and a
 * UTF-8 check to the pre-scanning parser, and the first stage that fails decides which problem is
 * reported.
 */
#include "state/StateDocumentFile.h"

#include "platform/FileStatus.h"
#include "platform/StagedFile.h"
#include "state/UntrustedXml.h"

namespace StateDocumentFile
{
namespace
{
// Reads the whole file, allowing for it to have grown since its size was taken.
bool readAtMost (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return false;

    // Asking for one byte above the limit makes growth visible: with a limit of 1000, a file that
    // has become longer yields 1001 bytes and fails the test below, instead of being cut to 1000
    // and taken as whole.
    const auto read = in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);
    return read > 0 && (juce::int64) read <= maxBytes && ! in.getStatus().failed();
}

juce::String decodeUtf8 (const juce::MemoryBlock& bytes, bool& valid)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();

    // The size is tested first because the mark test looks at three bytes.
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data))
    {
        data += 3;
        size -= 3;
    }

    valid = juce::CharPointer_UTF8::isValidString (data, (int) size);
    return valid ? juce::String::fromUTF8 (data, (int) size) : juce::String();
}
} // namespace

WriteResult write (const juce::ValueTree& tree, const juce::File& target)
{
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return WriteResult::notSerializable;

    const auto temporary = StagedFile::beside (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return WriteResult::notWritten;

        xml->writeTo (out);
        out.flush(); // also waits for the bytes to reach the disk
        if (out.getStatus().failed())
            return WriteResult::notWritten;
    }
    // The inner scope has closed the stream by now; on Windows an open handle could block the
    // replacement.
    return temporary.overwriteTargetFileWithTemporary() ? WriteResult::written : WriteResult::notWritten;
}

ReadResult read (const juce::File& file, juce::int64 maxBytes)
{
    // Opening a FIFO or a device for reading could block, so only a regular file is opened.
    const auto status = FileStatus::of (file);
    if (! status.isRegularFile)
        return { ReadProblem::notAFile, nullptr };

    juce::MemoryBlock bytes;
    if (status.sizeInBytes <= 0 || status.sizeInBytes > maxBytes || ! readAtMost (file, maxBytes, bytes))
        return { ReadProblem::emptyOrTooLarge, nullptr };

    bool valid = false;
    const auto text = decodeUtf8 (bytes, valid);
    auto document = valid ? UntrustedXml::parseDocument (text) : nullptr;
    if (document == nullptr)
        return { ReadProblem::malformed, nullptr };

    return { ReadProblem::none, std::move (document) };
}
} // namespace StateDocumentFile
