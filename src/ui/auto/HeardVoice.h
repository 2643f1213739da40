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

/** The scores the Mic Pre and Tape passes read a voice's character by. */
struct VoiceScores
{
    float crest = 0.0f;       ///< 0..1: mean crest 9 dB -> 0, 20 dB -> 1
    float peaks = 0.0f;       ///< 0..1: mean peak -10 dB -> 0, -1 dB -> 1
    float quietness = 0.0f;   ///< not limited: mean level -24 dB -> 0, -42 dB -> 1
    float levelSpread = 0.0f; ///< 0..1: level deviation 3.5 dB -> 0, 11.5 dB -> 1

    static VoiceScores of (const HeardVoice& heard);
};
