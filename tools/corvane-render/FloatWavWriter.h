#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

/** A WAV file of 32-bit float samples with the header that readers expect of a format other than integer PCM: the
    format chunk ends with its extension size (0) and a fact chunk gives the number of sample frames. The framework's
    writer leaves both out, which makes tools such as soxi warn about every file. The sizes are written when the
    writer is destroyed or flushed, so the stream must be able to seek; a file stays within the 4 GiB that its size
    fields can state, and a write that would pass that fails. */
class FloatWavWriter final : public juce::AudioFormatWriter
{
public:
    /** Takes ownership of the stream, as every format writer does. */
    FloatWavWriter (juce::OutputStream* destination, double sampleRate, unsigned int numChannels);
    ~FloatWavWriter() override;

    bool write (const int** samplesToWrite, int numSamples) override;
    bool flush() override;

private:
    bool writeHeader();

    juce::int64 headerStart = 0;
    juce::uint64 framesWritten = 0;
    std::vector<char> bytes; // one call's samples, interleaved, little-endian
};
