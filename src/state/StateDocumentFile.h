#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** Files that hold a whole state tree as an XML document (user presets and the settings export). */
namespace StateDocumentFile
{
enum class WriteResult
{
    written,
    notSerializable, // the tree cannot be written as XML
    notWritten       // the temporary file could not be written, or could not replace the target
};

/** Writes the tree in the framework's default text format (declaration with encoding UTF-8, CR LF line ends, lines
    wrapped at 60 columns) to a hidden temporary file beside the target that no listing of documents takes
    (StagedFile), then moves it over the target. The temporary file is removed in every case, so the target is either
    replaced whole or left as it was. */
WriteResult write (const juce::ValueTree& tree, const juce::File& target);

enum class ReadProblem
{
    none,
    notAFile,        // missing, a folder, or anything else than a regular file
    emptyOrTooLarge, // no bytes, more than the limit, or unreadable
    malformed        // not UTF-8, or not a document that passes the untrusted-XML checks
};

struct ReadResult
{
    ReadProblem problem = ReadProblem::none;
    std::unique_ptr<juce::XmlElement> document; // set when there is no problem
};

/** Reads a document of at most `maxBytes` bytes from outside: the size is checked before anything is read, and the
    text (UTF-8, with or without a byte-order mark) is parsed only after the untrusted-XML checks. */
ReadResult read (const juce::File& file, juce::int64 maxBytes);
} // namespace StateDocumentFile
