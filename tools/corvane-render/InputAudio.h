#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// The input file as corvane-render reads it: a reader for its samples and how many sample frames the file
// really holds, which a damaged or hostile header may overstate.
struct InputAudio
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    int64_t claimedFrames = 0; // what the header says
    int64_t heldFrames = 0;    // what the file's bytes hold, at most the claim
    juce::String error;        // why the file cannot be read; empty when it can

    static InputAudio open (juce::AudioFormatManager& formats, const juce::File& file);
};
