// Minimal stand-in for the tape stage: its own on/off mix follows the switch at once and the block
// passes through. The tape work replaces it.

#include "dsp/engine/DspEngineCore.h"

void DspEngineCore::prepareTape (double sampleRate) noexcept
{
    tapeSampleRate = sampleRate;
    tapeMix = tapeOn ? 1.0f : 0.0f;
}

void DspEngineCore::processTape (juce::AudioBuffer<float>&) noexcept
{
    tapeMix = tapeOn ? 1.0f : 0.0f;
}
