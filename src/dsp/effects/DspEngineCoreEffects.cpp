// Minimal stand-in for the Vocal Suite: the block passes through. The effects engine replaces it.

#include "dsp/engine/DspEngineCore.h"

void DspEngineCore::processEffects (juce::AudioBuffer<float>&) noexcept
{
}
