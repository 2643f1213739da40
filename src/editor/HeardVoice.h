#pragma once

struct AutoPassStats;

/**
    What a listen pass heard, as its decision reads it: the weighted means of the voiced frames' level, peak and
    crest, the spread of their level, the largest peak and crest, and the share of the counted frames that were
    voiced (never above 1).
*/
struct HeardVoice
{
    float meanLevelDb = -100.0f;
    float levelDeviationDb = 0.0f;
    float meanPeakDb = -100.0f;
    float meanCrestDb = 0.0f;
    float maxPeakDb = -100.0f;
    float maxCrestDb = 0.0f;
    float voicedRatio = 0.0f;

    static HeardVoice from (const AutoPassStats& stats);
};
