#pragma once

class DynamicsSection;
class ParameterGestureWriter;
class TapeSection;
struct AutoPassStats;

/**
    How an accepted Dynamics or Tape AUTO pass writes what it decided: each setting in its own change gesture
    (skipped when it would change nothing), in a fixed order, through the panel's own setters where it has them.
    Each returns the 0..1 amount the pass's scope report shows. Message thread only.
*/
namespace DynamicsTapeAutoResults
{
/** Switches the section and its Auto Gain on, then writes the Input Push, the stage order, the Peak stage (amount,
    ratio, attack, release), the Level stage and the parallel mix. */
float writeDynamics (DynamicsSection& panel, ParameterGestureWriter& writer, const AutoPassStats& stats);

/** Switches the tape on, selects the speed, then writes the saturation, tone, wow and vibe (held still against
    LINK). Push, Bias and Bump stay as they are. */
float writeTape (TapeSection& panel, ParameterGestureWriter& writer, const AutoPassStats& stats);
} // namespace DynamicsTapeAutoResults
