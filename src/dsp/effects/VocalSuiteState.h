#pragma once

// Minimal stand-in for the Vocal Suite state of a chain: the settings and smoothed levels that the
// mode router's latency reads. The effects engine replaces it with the full suite state.

#include <array>

struct VocalSuiteState
{
    double sampleRate = 44100.0;

    bool effectOn = false;
    bool effectHarmonyOn = false;
    std::array<int, 3> effectHarmonyVoices {}; // 0 Off ... 7 Double
    float effectHarmonyMix = 0.0f;
    bool effectCharacterOn = false;
    float effectCharacterShift = 0.0f;
    float effectCharacterPitch = 0.0f;
    float effectCharacterMonster = 0.0f;
    float effectCharacterDrive = 0.0f;
    float effectCharacterMix = 0.0f;

    float suiteLevel = 0.0f;
    float harmonyLevel = 0.0f;
    float characterLevel = 0.0f;
    float characterMixSmoothed = 0.0f;
    int harmonyLatencySamples = 0;
};
