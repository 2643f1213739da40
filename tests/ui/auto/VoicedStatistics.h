#pragma once

#include "ui/auto/AutoPassStats.h"

// Pass statistics made from the figures a decision reads, as if every voiced frame weighed 1: means, standard
// deviations, the largest peak and crest, and the frame counts.
struct VoicedStatistics
{
    float meanLevel = -26.0f, levelSpread = 3.0f;
    float meanPeak = -14.0f, peakSpread = 2.0f, maxPeak = -9.0f;
    float meanCrest = 12.0f, maxCrest = 14.0f;
    int voiced = 100, counted = 100;

    AutoPassStats stats() const
    {
        AutoPassStats s;
        s.countedFrames = counted;
        s.voicedFrames = voiced;
        const auto frames = (float) voiced;
        s.weightSum = frames;
        s.sumLevel = frames * meanLevel;
        s.sumLevelSq = frames * (meanLevel * meanLevel + levelSpread * levelSpread);
        s.sumPeak = frames * meanPeak;
        s.sumPeakSq = frames * (meanPeak * meanPeak + peakSpread * peakSpread);
        s.sumCrest = frames * meanCrest;
        s.maxPeakDb = maxPeak;
        s.maxCrestDb = maxCrest;
        return s;
    }
};
