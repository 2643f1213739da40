#pragma once

#include "dsp/common/ProgrammeLoudness.h"
#include "host/HostComponent.h"

#include <juce_audio_formats/juce_audio_formats.h>

// Reads, renders and writes one block at a time, so memory does not grow with the length of the file (but for the
// loudness meters' one value per 100 ms), and measures the loudness of what goes in and what comes out.
struct StreamRender
{
    CorvaneComponent* component;
    juce::AudioFormatReader& reader;
    juce::AudioFormatWriter& writer;
    int64_t frames;
    int blockSize;
    int64_t startSample; // the timeline position of the first frame
    bool realtime;       // one block per block period, as live playback delivers them
    ProgrammeLoudness& inputLoudness;
    ProgrammeLoudness& outputLoudness;

    struct Outcome
    {
        int64_t renderedFrames = 0;
        juce::String error; // empty when every frame was rendered and written
    };

    Outcome run() const;
};
