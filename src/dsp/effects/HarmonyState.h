#pragma once

#include "dsp/effects/CoarsePitch.h"
#include "dsp/effects/DoubleVoice.h"
#include "dsp/effects/PsolaShifter.h"
#include "dsp/effects/SubsonicCut.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Harmony's state in one chain: the period tracker, one shifter per voice with its high-pass against sub-sonic drift
    and its smoothed gain, the rings that hold the dry voice back by the shifters' latency, and the Double voice. */
struct HarmonyState
{
    static constexpr int numVoices = 3;

    /** Voice choices: 0 Off, 1 Oct Down, 2 5th Down, 3 3rd Down, 4 3rd Up, 5 5th Up, 6 Oct Up, 7 Double. */
    static constexpr int off = 0, octaveDown = 1, fifthDown = 2, thirdDown = 3, thirdUp = 4, fifthUp = 5,
                         octaveUp = 6, doubleChoice = 7;

    static bool isPitched (int choice) noexcept { return choice >= octaveDown && choice <= octaveUp; }

    CoarsePitch tracker;
    std::array<PsolaShifter, numVoices> voices;
    std::array<SubsonicCut, numVoices> subsonicCuts; // one after each shifter
    std::array<float, numVoices> voiceGains {};
    float gainCoefficient = 0.0f; // 18 ms

    juce::AudioBuffer<float> alignmentRings; // two channels of voice 1's latency + the largest block + 4
    int alignmentWriteIndex = 0;

    DoubleVoice doubleVoice;

    // The pitched voices skipped blocks since they last ran, so their rings and the dry alignment hold a voice that is
    // no longer current: they start afresh when they run again.
    bool voicesBehind = false;
};
