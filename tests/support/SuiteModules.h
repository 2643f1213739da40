#pragma once

#include "dsp/effects/VocalSuiteState.h"
#include "parameters/ParameterIds.h"

// The four Vocal Suite modules as the tests of their memory on demand go through them: each one's switch, its level in
// a chain's suite, and whether the chain holds its memory.
struct SuiteModule
{
    const char* on;
    float VocalSuiteState::*level;
    bool (*holdsMemory) (const VocalSuiteState&);
};

inline const SuiteModule suiteModules[] = {
    { ParameterIds::effectHarmonyOn, &VocalSuiteState::harmonyLevel, [] (const VocalSuiteState& s)
      { return s.harmonyMemory.isReady(); } },
    { ParameterIds::effectCharacterOn, &VocalSuiteState::characterLevel, [] (const VocalSuiteState& s)
      { return s.characterMemory.isReady(); } },
    { ParameterIds::effectDelayOn, &VocalSuiteState::delayLevel, [] (const VocalSuiteState& s)
      { return s.delay.hasLines(); } },
    { ParameterIds::effectReverbOn, &VocalSuiteState::reverbLevel, [] (const VocalSuiteState& s)
      { return s.reverb.hasMemory(); } },
};
