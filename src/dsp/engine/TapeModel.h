#pragma once

#include "dsp/engine/TapeChannelState.h"
#include "dsp/engine/TapeControls.h"
#include "dsp/engine/TapeDelayRing.h"

#include <array>

// The tape's signal model at three speeds: push into the tape, band-limited saturation with
// hysteresis on two points per sample, push compression, head bump, high-frequency loss, tone tilt,
// low-end restoration from the dry signal, wow and flutter through a modulated delay, and a DC
// blocker, blended with the dry signal by the stage's own on/off mix.
namespace TapeModel
{
enum Speed : int
{
    ips7_5 = 0,
    ips15 = 1,
    ips30 = 2
};

// What a tape speed sets; frequencies in Hz, the largest delay deviation in samples.
struct SpeedConstants
{
    float driveOffset, inputBandwidthHz;
    float flutterBDepth, flutterBHz, flutterADepth, flutterAHz, wowDepth, wowHz;
    float biasOffset, lossAmount, lossCornerHz;
    float bumpAmount, bumpQ, bumpHz;
    float restorationCornerHz, restorationAmount;
    float largestDeviation;
};

const SpeedConstants& speedConstants (int speed) noexcept;

// The LFOs of wow and flutter, as indices into the phase array.
enum Lfo : int
{
    flutterA = 0,
    wow = 1,
    flutterB = 2
};

using LfoPhases = std::array<float, 3>;
constexpr float phaseWrap = 6.2831855f;

// What every channel moves along, sample by sample, in the same way: the smoothed settings, the
// on/off mix and the fade of the wow and flutter path.
struct Motion
{
    TapeControls smoothed;
    float mix = 0.0f;
    float modulationEnable = 0.0f;
};

// The per-block constants of a speed at a rate (single precision) and the switch.
struct BlockConstants
{
    const SpeedConstants* speed = nullptr;
    float smoothing = 0.0f; // the 5 ms one-pole of the smoothed settings and the two fades
    float targetMix = 0.0f;
    float inputCoeff = 0.0f, lossCoeffA = 0.0f, lossCoeffB = 0.0f, toneCoeff = 0.0f, restorationCoeff = 0.0f;
    float bumpB0 = 0.0f, bumpA1 = 0.0f, bumpA2 = 0.0f; // band-pass: b1 = 0, b2 = -b0
    float baseDelay = 0.0f, delayCoeff = 0.0f;
    LfoPhases lfoIncrements {};

    static BlockConstants make (int speed, float sampleRate, bool on) noexcept;
};

// Gain into the tape for a push in dB: 10^((0.3 push + 3 clamp((push - 12) / 6, 0, 1)^2) / 20).
float pushGain (float pushDb) noexcept;

// Saturation drive: clamp(0.95 saturation + the speed's offset, 0, 1.15).
float drive (float saturation, const SpeedConstants& speed) noexcept;

// The saturator's input offset from the bias setting, scaled by the drive.
float biasOffset (float drive, float bias, const SpeedConstants& speed) noexcept;

// How much of the band-passed signal the head bump adds.
float headBumpAmount (float drive, float bump, const SpeedConstants& speed) noexcept;

// The fade target of the wow and flutter path: a smooth step from depth 0.002 to 0.03.
float modulationTarget (float flutter, float wow) noexcept;

// Runs a block of up to two channels in place (channel c into ring channel c, with its own state): writes the ring
// from its write position, moves `motion` along the block from where it was, and leaves the LFO phases to the caller.
void process (float* const* channels, int numChannels, int numSamples, TapeChannelState* states, TapeDelayRing& ring,
              Motion& motion, LfoPhases phases, const TapeControls& targets, const BlockConstants& constants) noexcept;
} // namespace TapeModel
