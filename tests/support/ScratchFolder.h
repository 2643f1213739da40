#pragma once

#include "support/Signals.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

/** Writes the audio as a WAV file (32 bits are floating point). */
inline juce::File writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits = 24)
{
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        file.createOutputStream().release(), sampleRate, (unsigned) audio.getNumChannels(), bits, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    return file;
}

// A fixture with a fresh folder for the files a test writes, removed afterwards.
class ScratchFolder : public ::testing::Test
{
protected:
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();

    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    /** A WAV file of a 220 Hz sine at a quarter of full scale. */
    static juce::File writeSineWav (const juce::File& file, double sampleRate, int channels, int samples, int bits = 24)
    {
        return writeWavFile (file, Signals::sine (channels, samples, 220.0, sampleRate, 0.25f), sampleRate, bits);
    }
};
