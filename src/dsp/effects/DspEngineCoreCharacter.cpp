// Stand-in for the Character module of the Vocal Suite: until it is built, it leaves the voice as it is, keeps no
// state and feeds no pitch worker, so it delays nothing (suite.characterLatencySamples stays 0).

#include "dsp/engine/DspEngineCore.h"

void DspEngineCore::processCharacter (juce::AudioBuffer<float>&) noexcept
{
}

void DspEngineCore::clearCharacterEffectState() noexcept
{
}
