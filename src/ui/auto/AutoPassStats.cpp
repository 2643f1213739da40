/*
 * Accumulates weighted sums while a pass listens and derives means, spread and the acceptance
 * verdict from them afterwards. Frames are not kept, so a weight is final once added.
 */
#include "ui/auto/AutoPassStats.h"

#include "ui/auto/AutoListenWindow.h"

#include <algorithm>
#include <cmath>

void AutoPassStats::addVoiced (const AutoListenFrame& frame, float weight)
{
    ++voicedFrames;
    weightSum += weight;
    sumLevel += weight * frame.levelDb;
    sumLevelSq += weight * frame.levelDb * frame.levelDb;
    sumPeak += weight * frame.peakDb;
    sumPeakSq += weight * frame.peakDb * frame.peakDb;
    sumCrest += weight * frame.crestDb;
    maxPeakDb = std::max (maxPeakDb, frame.peakDb);
    maxCrestDb = std::max (maxCrestDb, frame.crestDb);
}

float AutoPassStats::totalWeight() const
{
    // The lower limit keeps the division defined: with no voiced frames the sums are 0 and so is
    // the mean.
    return std::max (weightSum, 0.0001f);
}

float AutoPassStats::mean (float weightedSum) const
{
    return weightedSum / totalWeight();
}

float AutoPassStats::deviation (float weightedSum, float weightedSumOfSquares) const
{
    const float average = mean (weightedSum);
    // Equal weights on -20 and -30 dB give 650 - 625 = 25, a deviation of 5 dB. Rounding can push
    // a steady level's variance just below 0, hence the test before the root.
    const float variance = mean (weightedSumOfSquares) - average * average;
    return variance > 0.0f ? std::sqrt (variance) : 0.0f;
}

float AutoPassStats::voicedRatio() const
{
    return countedFrames > 0 ? (float) voicedFrames / (float) countedFrames : 0.0f;
}

bool AutoPassAcceptance::accepts (const AutoPassStats& stats) const
{
    return stats.countedFrames >= countedFrames && stats.voicedFrames >= voicedFrames && stats.weightSum >= weightSum;
}
