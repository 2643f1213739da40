// Minimal stand-in for the dynamics step: the block passes through. The dynamics work replaces it.

#include "dsp/engine/DspEngineCore.h"

void DspEngineCore::processDynamics (juce::AudioBuffer<float>&) noexcept
{
}
