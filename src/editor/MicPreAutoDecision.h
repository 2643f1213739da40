#pragma once

#include "ui/auto/HeardVoice.h"

struct AutoPassStats;

/**
    How an accepted Mic Pre AUTO pass sets up the preamp: a transformer for dynamic, high-crest voices, solid state
    for hot, steady ones, a tube otherwise; the Focus band from the crest and the peaks; and a restrained Drive and
    Mix, each held near its current value when it is already close.
*/
namespace MicPreAutoDecision
{
/** "micPreType" choices. */
enum Type
{
    tube = 0,
    transformer = 1,
    solidState = 2
};

/** "micPreMode" (Focus) choices. */
enum Focus
{
    low = 0,
    full = 1,
    high = 2
};

/** The scores the choices are made from: the voice's character and how steadily it was voiced. */
struct Scores : VoiceScores
{
    float steadiness = 0.0f; ///< 0..1: how much of the counted time was voiced
};

Scores scoresOf (const AutoPassStats& stats);

struct Result
{
    int type = tube;
    int focus = full;
    float drive = 0.0f;
    float mix = 0.0f;
};

Type typeFor (float meanCrestDb, float maxCrestDb, const Scores& scores);
Focus focusFor (const Scores& scores);

/** The whole decision against the current "micPreDrive" and "micPreMix": the drive lands in 0.06..0.16 and the mix
    in 0.38..0.55 whatever was heard. */
Result decide (const AutoPassStats& stats, float currentDrive, float currentMix);

/** The 0..1 amount the scope shows: drive x mix. */
float scopeAmount (const Result& result);
} // namespace MicPreAutoDecision
