/*
 * Condenses a pass's accumulated sums into the figures decisions read, then scores them. The sums
 * must be complete, as nothing here updates later.
 */
#include "ui/auto/HeardVoice.h"

#include "ui/auto/AutoPassStats.h"

#include <algorithm>

HeardVoice HeardVoice::from (const AutoPassStats& stats)
{
    HeardVoice heard;
    heard.meanLevelDb = stats.mean (stats.sumLevel);
    heard.levelDeviationDb = stats.deviation (stats.sumLevel, stats.sumLevelSq);
    heard.meanPeakDb = stats.mean (stats.sumPeak);
    heard.meanCrestDb = stats.mean (stats.sumCrest);
    heard.maxPeakDb = stats.maxPeakDb;
    heard.maxCrestDb = stats.maxCrestDb;
    heard.voicedRatio = std::min (stats.voicedRatio(), 1.0f);
    return heard;
}

VoiceScores VoiceScores::of (const HeardVoice& heard)
{
    const auto unit = [] (float value)
    { return std::clamp (value, 0.0f, 1.0f); };
    // Quietness skips the limiter: a mean of -51 dB scores 1.5 and -15 dB scores -0.5, so users of
    // it must cope with values outside 0..1.
    return { unit ((heard.meanCrestDb - 9.0f) / 11.0f), unit ((heard.meanPeakDb + 10.0f) / 9.0f),
             (-24.0f - heard.meanLevelDb) / 18.0f, unit ((heard.levelDeviationDb - 3.5f) / 8.0f) };
}
