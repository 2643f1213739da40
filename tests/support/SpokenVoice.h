#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <optional>

// The project's spoken test file, as scripts/make-voice.sh makes it: espeak-ng speech at 48 kHz stereo with a little
// hum and hiss.
namespace SpokenVoice
{
inline bool canBeMade()
{
    return std::system ("command -v espeak-ng > /dev/null 2>&1 && command -v sox > /dev/null 2>&1") == 0;
}

/** Speaks the file into the folder with the script of the source tree and reads it; nothing when either fails. */
inline std::optional<juce::AudioBuffer<float>> make (const juce::File& sourceTree, const juce::File& folder)
{
    const auto file = folder.getChildFile ("voice.wav");
    const auto command = "bash " + sourceTree.getChildFile ("scripts/make-voice.sh").getFullPathName().quoted() + " "
                         + file.getFullPathName().quoted() + " > /dev/null 2>&1";
    if (std::system (command.toRawUTF8()) != 0)
        return std::nullopt;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels != 2)
        return std::nullopt;

    juce::AudioBuffer<float> voice (2, (int) reader->lengthInSamples);
    reader->read (&voice, 0, voice.getNumSamples(), 0, true, true);
    return voice;
}
} // namespace SpokenVoice
