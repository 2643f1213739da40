#pragma once

#include "bridge/EqCleanupResult.h"

#include <optional>

/** What EQ cleanup AUTO makes of a detection: the MUD and BOX depths, the bells' Q and, when the evidence is strong
    enough, the tune of the cleanup centres with the centres themselves. */
namespace EqCleanupDecision
{
/** The current values the decision holds its results against. */
struct Current
{
    float mud = 0.0f;
    float box = 0.0f;
    float q = 1.0f;
    int voiceRange = 0; // the choice index: Vocal, Low, High, Wide
};

/** The tune that moves the voice range's defaults toward the found centres (octaves), and the centres the stages
    are asked to use. A stage moves its centres by the tune as well, so it is asked for the found centres moved back
    by the tune (within its ranges): its cuts then sit where the detection found the buildup. */
struct Retune
{
    float tune = 0.0f;
    float mudHz = 250.0f;
    float boxHz = 800.0f;
};

struct Decision
{
    float mud = 0.0f;
    float box = 0.0f;
    float q = 1.0f;
    std::optional<Retune> retune; // only when the detection is strong enough to move the centres
};

/** Nothing when both strengths are too weak (MUD below 2.5 dB and BOX below 2.8 dB). */
std::optional<Decision> decide (const EqCleanupResult& result, const Current& current);

/** A depth (0..0.1) from a strength in dB: 0 unless the clamped strength reaches its gate and the raw one is above
    2.5 dB; then a smooth rise to 0.1 at 12 dB. On a 0.01 grid. */
float depthFor (float clampedStrength, float rawStrength, float gate);

/** The tune (octaves, 0.05 grid, within -0.75..0.75) that moves the voice range's reference centres toward the found
    ones, each weighted by its strength. */
float tuneFor (const EqCleanupResult& result, int voiceRange);
} // namespace EqCleanupDecision
