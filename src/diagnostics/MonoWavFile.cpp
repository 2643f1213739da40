/*
 * Converts float samples to a mono WAV file in a temporary file, and replaces the target only
 * after every block has been written and the writer closed.
 */
#include "diagnostics/MonoWavFile.h"

#include "platform/StagedFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

bool writeMonoWav24 (const juce::File& file, const float* samples, int64_t numSamples, double sampleRate)
{
    // The negated comparison also rejects a NaN rate. Zero samples are accepted and give a WAV
    // file without audio.
    if (samples == nullptr || numSamples < 0 || ! (sampleRate > 0.0))
        return false;

    const auto temporary = StagedFile::beside (file);

    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile(), 32768);

        if (! stream->openedOk())
            return false;

        // The writer takes over the stream only when creation succeeds; on failure the unique_ptr
        // still owns and deletes it.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, 1, 24, {}, 0));

        if (writer == nullptr)
            return false;

        stream.release(); // the writer owns the stream now
        // The writer takes an int count, so the 64-bit length is fed in blocks: 150000 samples go
        // as 65536, 65536 and 18928.
        constexpr int64_t block = 1 << 16;

        for (int64_t done = 0; done < numSamples; done += block)
        {
            const float* channels[] = { samples + done };

            if (! writer->writeFromFloatArrays (channels, 1, (int) std::min (block, numSamples - done)))
                return false;
        }
    }

    // The scope above has ended by now, so the writer has completed the header and closed the file
    // before it is moved.
    return temporary.overwriteTargetFileWithTemporary();
}
