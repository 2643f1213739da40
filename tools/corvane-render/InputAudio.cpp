/*
 * Opens an audio file and settles how many of its claimed frames can be read. The path is checked
 * before a reader is created, then the reader's channels, rate and length are checked before the
 * claim is compared with the file. A failure returns early with error set, so callers look at
 * error before they use the reader or the counts.
 */
#include "InputAudio.h"

#include "FileChecks.h"

#include <algorithm>

namespace
{
// Formats whose samples lie uncompressed in the file say how many frames its bytes hold: a mapping of the claimed
// range is cut to the file's end. Compressed formats end where their decoder does; their claim is taken.
int64_t framesTheFileHolds (juce::AudioFormatManager& formats, const juce::AudioFormatReader& reader,
                            const juce::File& file, int64_t claimed)
{
    // The reader does not point back to its format, so the format is found again by name.
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (format->getFormatName() != reader.getFormatName())
            continue;
        std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (format->createMemoryMappedReader (file));
        if (mapped == nullptr)
            return claimed;
        // A header claiming 1000 frames over bytes for 600 gives 600; a mapping that fails counts
        // as 0.
        return mapped->mapEntireFile() ? std::clamp<int64_t> (mapped->getMappedSection().getEnd(), 0, claimed) : 0;
    }
    return claimed;
}
} // namespace

InputAudio InputAudio::open (juce::AudioFormatManager& formats, const juce::File& file)
{
    InputAudio input;
    if (file.isDirectory() || ! file.exists())
    {
        input.error = "input file not found: " + file.getFullPathName();
        return input;
    }
    // Opening a pipe can block until something writes to it, so this comes before the reader is
    // created.
    if (FileChecks::isNamedPipe (file))
    {
        input.error = "the input " + file.getFullPathName() + " is a named pipe";
        return input;
    }
    input.reader.reset (formats.createReaderFor (file));
    if (input.reader == nullptr)
    {
        input.error = "not a readable audio file: " + file.getFullPathName();
        return input;
    }

    const auto& reader = *input.reader;
    // The rate test is a negated range so that NaN, which fails every comparison, is refused too.
    if (reader.numChannels < 1 || reader.numChannels > 2 || ! (reader.sampleRate >= 8000.0 && reader.sampleRate <= 384000.0))
    {
        input.error = "the input must be mono or stereo at 8 to 384 kHz";
        return input;
    }
    // std::clamp needs its lower bound at or below the upper one, so a negative claim must not
    // reach framesTheFileHolds.
    if (reader.lengthInSamples < 0)
    {
        input.error = "the header of " + file.getFullPathName() + " claims a negative length";
        return input;
    }
    input.claimedFrames = reader.lengthInSamples;
    input.heldFrames = framesTheFileHolds (formats, reader, file, input.claimedFrames);
    return input;
}
