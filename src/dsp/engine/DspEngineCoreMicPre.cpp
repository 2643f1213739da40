// Minimal stand-in for the mic pre stage: the block passes through. The mic pre work replaces it.

#include "dsp/engine/DspEngineCore.h"

void DspEngineCore::processMicPre (juce::AudioBuffer<float>&) noexcept
{
}
