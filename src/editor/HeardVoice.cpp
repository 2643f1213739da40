/*
 * Condenses a pass's running sums into the few figures a decision reads, taking means and
 * deviation from the statistics' own helpers.
 */
#include "editor/HeardVoice.h"

#include "editor/AutoPassStats.h"

#include <algorithm>

HeardVoice HeardVoice::from (const AutoPassStats& stats)
{
    HeardVoice heard;
    heard.meanLevelDb = stats.mean (stats.sumLevel);
    // The spread needs both the sum and the sum of squares.
    heard.levelDeviationDb = stats.deviation (stats.sumLevel, stats.sumLevelSq);
    heard.meanPeakDb = stats.mean (stats.sumPeak);
    heard.meanCrestDb = stats.mean (stats.sumCrest);
    heard.maxPeakDb = stats.maxPeakDb;
    heard.maxCrestDb = stats.maxCrestDb;
    heard.voicedRatio = std::min (stats.voicedRatio(), 1.0f);
    return heard;
}
