#pragma once

#include "dsp/engine/MicPreChannelState.h"

#include <cstdint>

// The mic pre's signal model: the voice is split at 4.5 kHz, the low band is driven through one of
// three preamp models on two points per sample (the midpoint to the previous sample and the sample
// itself), then low-passed, DC-blocked, shelved, joined by the air band, ducked by its own envelope,
// given a drive-dependent noise floor and blended with the dry voice by an equal-power mix.
namespace MicPreModel
{
enum Type : int
{
    tube = 0,
    transformer = 1,
    solidState = 2
};

enum Focus : int
{
    low = 0,
    full = 1,
    high = 2
};

// Everything the model needs per block, computed once from type, focus, drive and mix at a rate.
struct Voicing
{
    int type = tube;
    int focus = full;
    float driveSquared = 0.0f;
    float tilt = 0.0f;
    float dry = 1.0f, wet = 0.0f;
    float lowAmountSolid = 0.0f, lowAmountBias = 0.0f;
    float shelfAmount = 0.0f, airGain = 1.0f, outputGain = 1.0f, duckScale = 0.0f, noiseLevel = 0.0f;

    float splitCoeff = 0.0f, outputLowCoeff = 0.0f, shelfCoeff = 0.0f, envelopeCoeff = 0.0f;
    float tubeFollowerCoeff = 0.0f, fluxSmoothCoeff = 0.0f, solidLowCoeff = 0.0f, solidHighCoeff = 0.0f;

    static Voicing make (int type, int focus, float drive, float mix, double sampleRate) noexcept;
};

// Shapes one channel in place, carrying its state and its noise generator across blocks.
void processChannel (float* samples, int numSamples, MicPreChannelState& state, std::uint32_t& noiseState,
                     const Voicing& voicing) noexcept;
} // namespace MicPreModel
