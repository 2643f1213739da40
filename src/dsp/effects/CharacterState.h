#pragma once

#include "dsp/common/OnePole.h"
#include "dsp/effects/CoarsePitch.h"
#include "dsp/effects/PsolaShifter.h"
#include "dsp/effects/SubOctaveGenerator.h"
#include "dsp/effects/SubsonicCut.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>

/** Character's state in one chain: the period tracker and pitch-synchronous shifter that carry the smaller shifts,
    the ring that delays their output to the pitch worker's, the rings that hold the dry voice back by the worker's
    latency, the blend between the two engines and the high-pass that keeps it clear of sub-sonic drift, and per
    channel the body filter and the sub-octave. The pitch worker itself is the chain's. */
struct CharacterState
{
    static constexpr int maxChannels = 2;

    /** The one-pole coefficients at the suite's rate. */
    struct Coefficients
    {
        double rate;      // at least 8000
        float mix;        // the mix follower, 35 ms
        float subLowPass; // the sub-octave's input, 320 Hz
        float subSmooth;  // the sub-octave's output, 120 Hz
        float body;       // the body filter, 260 Hz

        explicit Coefficients (double sampleRate) noexcept
            : rate (std::max (sampleRate, 8000.0)),
              mix (OnePole::increment (0.035, rate)),
              subLowPass (OnePole::cornerIncrement (320.0, rate)),
              subSmooth (OnePole::cornerIncrement (120.0, rate)),
              body (OnePole::cornerIncrement (260.0, rate))
        {
        }
    };

    Coefficients coefficients { 44100.0 }; // set by the preparation

    CoarsePitch tracker;
    PsolaShifter shifter;

    juce::AudioBuffer<float> alignmentRing; // worker latency - shifter latency + the largest block + 4
    int alignmentWriteIndex = 0;
    int alignmentDelay = 0;

    juce::AudioBuffer<float> dryRings; // two channels of worker latency + the largest block + 4
    std::array<int, maxChannels> dryWriteIndices {};

    float blend = 0.0f;      // the worker's share of the shifted voice; glides, is never cleared
    SubsonicCut subsonicCut; // on the blended voice

    // The worker has input since its last reset; the shift path skipped a block since it last ran, so its rings hold
    // a voice that is no longer current and it starts afresh when it runs again.
    bool workerFed = false;
    bool shiftBehind = false;

    std::array<float, maxChannels> bodyStates {};
    std::array<SubOctaveGenerator, maxChannels> subOctaves;
};
