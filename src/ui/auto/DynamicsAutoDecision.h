#pragma once

#include "ui/auto/HeardVoice.h"

struct AutoListenFrame;

/**
    What the Dynamics AUTO pass sets from the voice it heard: both compressor stages (amount, ratio, attack,
    release), their order, the Input Push style and the parallel mix. Each value is shaped as every AUTO value is
    (quantised, held against the current setting, clamped to a safe range); the ratios of the Peak and Level stages
    are not held.
*/
namespace DynamicsAutoDecision
{
/** The weight of a voiced frame: a quiet or low-crest frame tells less about the dynamics. */
float frameWeight (const AutoListenFrame& frame);

/** The Input Push selector's choices. */
enum class InputPush
{
    low = 0,
    studio = 1,
    hot = 2
};

/** The five scores a decision is made of, each 0..1. */
struct Scores
{
    float crest = 0.0f;       // a spiky voice: mean crest 8 dB -> 0, 19 dB -> 1
    float peaks = 0.0f;       // hot peaks: mean peak -12 dB -> 0, -2 dB -> 1
    float quietness = 0.0f;   // a quiet voice: mean level -20 dB -> 0, -36 dB -> 1
    float density = 0.0f;     // a dense voice: voiced ratio 0.28 -> 0, 0.86 -> 1
    float levelSpread = 0.0f; // a level that moves: deviation 3.2 dB -> 0, 11.2 dB -> 1

    static Scores of (const HeardVoice& heard);
};

/** The settings a decision holds its results against (0 for a parameter that does not exist). */
struct Current
{
    float peak = 0.0f;
    float level = 0.0f;
    float peakAttackMs = 0.0f;
    float peakReleaseMs = 0.0f;
    float levelAttackMs = 0.0f;
    float levelReleaseMs = 0.0f;
    float mix = 0.0f;
};

struct Result
{
    InputPush style = InputPush::studio;
    bool peakFirst = true;
    float peak = 0.0f;
    float peakRatio = 0.0f;
    float peakAttackMs = 0.0f;
    float peakReleaseMs = 0.0f;
    float level = 0.0f;
    float levelRatio = 0.0f;
    float levelAttackMs = 0.0f;
    float levelReleaseMs = 0.0f;
    float mix = 0.0f;

    /** What the scope shows of the result, 0..1: the mean of the two stages' amounts. */
    float amount() const;
};

Result decide (const HeardVoice& heard, const Current& current);
} // namespace DynamicsAutoDecision
