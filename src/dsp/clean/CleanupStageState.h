#pragma once

#include "dsp/clean/CleanDeltaDelayLane.h"
#include "dsp/clean/CleanStats.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** The clean chain's cleanup stage around its tools: the dry copy of the chunk, the delta bus of what the tools
    removed with its four delay lanes (de-noise, de-breath, de-room, gate), the statistics and the activity meter. */
struct CleanupStageState
{
    static constexpr int denoiseLane = 0, debreathLane = 1, deroomLane = 2, gateLane = 3;

    double sampleRate = 44100.0;        // the clean chain's rate
    juce::AudioBuffer<float> dryBuffer; // the chunk as it entered the stage
    juce::AudioBuffer<float> deltaBus;  // sum of what the tools removed, delay-aligned
    std::array<CleanDeltaDelayLane, 4> cleanDeltaLanes;
    CleanStats stats;
    double activityRate = 44100.0; // rate of the activity meter (44100 when not positive)
    float activityEnv = 0.0f;      // cleanup activity envelope
    bool denoiseRan = false;       // the de-noiser ran on the last chunk with audio
    bool debreathRan = false;      // the de-breath ran on the last chunk with audio
};
