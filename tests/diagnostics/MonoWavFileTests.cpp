/*
 * Checks the writer of 24-bit mono WAV files by reading its output back through JUCE's own reader,
 * and checks that a failed write leaves no file or folder.
 */
#include "diagnostics/MonoWavFile.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

TEST (MonoWavFile, ReplacesWhateverTheFileHeldWithA24BitMonoWav)
{
    juce::TemporaryFile temporary (".wav");
    const auto file = temporary.getFile();
    // About 3 MB of text, against some 210 kB for 70000 samples of 3 bytes, so an overwrite
    // without truncation would leave a tail.
    file.replaceWithText (juce::String::repeatedString ("older and much longer content ", 100000));

    std::vector<float> samples (70000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * std::sin (0.01f * (float) i);

    ASSERT_TRUE (writeMonoWav24 (file, samples.data(), (int64_t) samples.size(), 44100.0));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->lengthInSamples, 70000);

    juce::TemporaryFile fresh (".wav");
    ASSERT_TRUE (writeMonoWav24 (fresh.getFile(), samples.data(), (int64_t) samples.size(), 44100.0));
    juce::MemoryBlock replaced, written;
    file.loadFileAsData (replaced);
    fresh.getFile().loadFileAsData (written);
    // A reader may ignore stray bytes after the audio, so the file is also compared byte for byte
    // with one written to a new path.
    EXPECT_TRUE (replaced == written) << "nothing of the older file is left";

    juce::AudioBuffer<float> read (1, 70000);
    reader->read (&read, 0, 70000, 0, true, false);
    for (const int i : { 0, 65535, 65536, 69999 })
        EXPECT_NEAR (read.getSample (0, i), samples[(size_t) i], 1.0e-6f) << i;
}

TEST (MonoWavFile, FailedWriteLeavesNothingBehind)
{
    // The random part of the name makes sure that the folder does not exist.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-no-such-folder-" + juce::Uuid().toString());
    const float samples[] { 0.1f, 0.2f };
    EXPECT_FALSE (writeMonoWav24 (folder.getChildFile ("x.wav"), samples, 2, 48000.0));
    EXPECT_FALSE (folder.exists());

    juce::TemporaryFile temporary (".wav");
    EXPECT_FALSE (writeMonoWav24 (temporary.getFile(), samples, 2, 0.0)) << "no rate";
    // juce::TemporaryFile only picks a name, so a file found here would have come from the failed
    // write.
    EXPECT_FALSE (temporary.getFile().exists());
}
