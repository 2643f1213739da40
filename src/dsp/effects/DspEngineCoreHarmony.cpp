// Stand-in for the Harmony module of the Vocal Suite: until it is built, it leaves the voice as it is and keeps no
// state.

#include "dsp/engine/DspEngineCore.h"

void DspEngineCore::processHarmony (juce::AudioBuffer<float>&) noexcept
{
}

void DspEngineCore::clearHarmonyEffectState() noexcept
{
}
