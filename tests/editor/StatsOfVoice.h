#pragma once

#include "editor/AutoPassStats.h"
#include "editor/HeardVoice.h"

#include <cmath>

/** The statistics of a pass that heard this voice: 100 voiced frames of weight 0.5 each, out of as many counted
    frames as the voiced ratio asks for. */
inline AutoPassStats statsOfVoice (const HeardVoice& heard)
{
    AutoPassStats stats;
    stats.voicedFrames = 100;
    stats.countedFrames = heard.voicedRatio > 0.0f ? (int) std::lround (100.0f / heard.voicedRatio) : 1000;
    stats.weightSum = 50.0f;
    stats.sumLevel = stats.weightSum * heard.meanLevelDb;
    stats.sumLevelSq = stats.weightSum * (heard.meanLevelDb * heard.meanLevelDb + heard.levelDeviationDb * heard.levelDeviationDb);
    stats.sumPeak = stats.weightSum * heard.meanPeakDb;
    stats.sumCrest = stats.weightSum * heard.meanCrestDb;
    stats.maxPeakDb = heard.maxPeakDb;
    stats.maxCrestDb = heard.maxCrestDb;
    return stats;
}
