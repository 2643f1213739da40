#pragma once

#include "dsp/effects/CharacterState.h"
#include "dsp/effects/HarmonyState.h"
#include "dsp/effects/InKeyFeed.h"
#include "dsp/effects/MemoryOnDemand.h"
#include "dsp/effects/VocalDelay.h"
#include "dsp/effects/VocalReverb.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** The Vocal Suite of one chain: the settings the block callback writes every chunk, and the frame's state: the
    smoothed levels of the suite and of its four modules, the dry copies the fades blend against, the scratch the
    modules share, and the Harmony, Character, Delay and Reverb with the hand-overs of Harmony's and Character's memory
    (the Delay and the Reverb hold their own). */
struct VocalSuiteState
{
    /** A level at or below this is silent: a module that is off is cleared once its level falls to it. */
    static constexpr float silentLevel = 5.0e-4f;

    double sampleRate = 44100.0;
    int maxBlock = 1; // the largest block prepared for

    // Settings, written every chunk.
    bool effectOn = false;
    double hostTempoBpm = 0.0; // 0 when the host gives none
    bool effectHarmonyOn = false;
    std::array<int, 3> effectHarmonyVoices {};   // 0 Off ... 7 Double
    std::array<float, 3> effectHarmonyLevels {}; // 0 ... 1
    bool effectHarmonyScaleAware = false;        // IN KEY
    float effectHarmonyMix = 0.0f;
    float effectHarmonyWidth = 0.0f;
    bool effectCharacterOn = false;
    float effectCharacterShift = 0.0f;
    float effectCharacterPitch = 0.0f;
    float effectCharacterMonster = 0.0f; // body
    float effectCharacterDrive = 0.0f;
    float effectCharacterSub = 0.0f;
    float effectCharacterMix = 0.0f;
    bool effectDelayOn = false;
    VocalDelay::Params delayParams;
    bool effectReverbOn = false;
    VocalReverb::Params reverbParams;
    InKeyFeed inKey; // written before the suite runs

    // Smoothed levels, 0 ... 1.
    float suiteLevel = 0.0f;
    float harmonyLevel = 0.0f;
    float characterLevel = 0.0f;
    float delayLevel = 0.0f;
    float reverbLevel = 0.0f;
    float characterMixSmoothed = 0.0f; // Character's mix follower
    int harmonyLatencySamples = 0;     // the pitched voices' delay, which the dry voice waits for
    int characterLatencySamples = 0;   // the delay Character puts on the voice while its shift path runs
    bool atRest = false;               // every module's state is clear and nothing has run since: a suite at rest is not cleared again

    float suiteFadeCoefficient = 0.0f;  // 8 ms
    float moduleFadeCoefficient = 0.0f; // 14 ms

    juce::AudioBuffer<float> dryBuffer;       // the block as it entered the suite
    juce::AudioBuffer<float> moduleDryBuffer; // the block as it entered the module being run
    juce::AudioBuffer<float> scratchBuffer;   // shared by Harmony, Character and Reverb

    HarmonyState harmony;
    MemoryOnDemand harmonyMemory; // its tracker, voices, rings and level-match reference
    CharacterState character;
    MemoryOnDemand characterMemory; // its tracker, shifter, rings, level-match reference and the chain's pitch worker
    VocalDelay delay;
    VocalReverb reverb;
};
