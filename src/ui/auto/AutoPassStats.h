#pragma once

struct AutoListenFrame;

/**
    The accumulators from which a listen pass decides: frame counts, the weight of the voiced frames and their
    weighted sums of level, level squared, peak, peak squared and crest (each pass reads the sums it needs), and the
    largest peak and crest heard. Zero at the start of a pass, apart from the largest peak (-100 dB).
*/
struct AutoPassStats
{
    int countedFrames = 0;
    int voicedFrames = 0;
    float weightSum = 0.0f;
    float sumLevel = 0.0f;
    float sumLevelSq = 0.0f;
    float sumPeak = 0.0f;
    float sumPeakSq = 0.0f;
    float sumCrest = 0.0f;
    float maxPeakDb = -100.0f;
    float maxCrestDb = 0.0f;

    /** Adds a voiced frame with the pass's weight for it. */
    void addVoiced (const AutoListenFrame& frame, float weight);

    /** The weighted mean of a quantity from its weighted sum. */
    float mean (float weightedSum) const;

    /** The weighted standard deviation from the weighted sums of a quantity and of its square (0 when the variance
        is not positive). */
    float deviation (float weightedSum, float weightedSumOfSquares) const;

    /** Voiced frames per counted frame (0 when none was counted). */
    float voicedRatio() const;

private:
    float totalWeight() const;
};

/** The least a pass must have heard to be accepted. */
struct AutoPassAcceptance
{
    int countedFrames = 18;
    int voicedFrames = 8;
    float weightSum = 3.0f;

    bool accepts (const AutoPassStats& stats) const;
};
