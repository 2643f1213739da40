// The tape stage of the chain: the last stage, with its own 5 ms on/off mix. The chain core calls it
// while the tape is on or still fading out, between the two halves of its auto gain.

#include "dsp/engine/DspEngineCore.h"

#include <algorithm>
#include <cmath>

TapeControls DspEngineCore::tapeTargets() const noexcept
{
    return { tape.pushDb, tape.saturation, tape.tone, tape.bias, tape.bump, tape.flutter, tape.wow };
}

void DspEngineCore::prepareTape (double sampleRate)
{
    tapeSampleRate = sampleRate;
    tapeChannels = {};
    tapeLfoPhases = {};
    tapeDelayRing.prepare (sampleRate);

    // Snapped, so a preparation never starts the tape with a fade.
    tapeSmoothed = tapeTargets();
    tapeMix = tape.on ? 1.0f : 0.0f;
    tapeModulationEnable = tape.flutter > 0.001f || tape.wow > 0.001f ? 1.0f : 0.0f;
}

void DspEngineCore::processTape (juce::AudioBuffer<float>& block) noexcept
{
    const int numSamples = block.getNumSamples();
    const int numChannels = std::min (block.getNumChannels(), TapeDelayRing::numChannels);
    if (numChannels <= 0 || numSamples <= 0)
        return;

    const auto constants = TapeModel::BlockConstants::make (tape.speed, (float) tapeSampleRate, tape.on);
    const auto targets = tapeTargets();

    // Every channel moves along the same motion from the stored one.
    TapeModel::Motion reached { tapeSmoothed, tapeMix, tapeModulationEnable };
    TapeModel::process (block.getArrayOfWritePointers(), numChannels, numSamples, tapeChannels.data(), tapeDelayRing,
                        reached, tapeLfoPhases, targets, constants);
    tapeSmoothed = reached.smoothed;
    tapeMix = reached.mix;
    tapeModulationEnable = reached.modulationEnable;

    for (size_t lfo = 0; lfo < tapeLfoPhases.size(); ++lfo)
        tapeLfoPhases[lfo] = std::fmod (tapeLfoPhases[lfo] + (float) numSamples * constants.lfoIncrements[lfo],
                                        TapeModel::phaseWrap);

    tapeDelayRing.advance (numSamples);
}
