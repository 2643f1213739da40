#pragma once

#include <array>

namespace ZuvovIvez
{

/** The de-noiser's adaptive mode for one band: a minimum-statistics noise floor over a ring of twelve segment minima
    (a segment is 60 ms), a certainty from the spread of those minima, and a band gain that cuts what stays close to
    the floor. */
struct BandTracker
{
    /** What one step needs of the band and of the block. */
    struct Settings
    {
        float attack;          // envelope rise, exp(-1 / (0.006 x rate))
        float release;         // envelope fall, exp(-1 / (band release multiple x rate x smoothing))
        float gainFall;        // exp(-1 / (0.08 x rate))
        float gainRise;        // exp(-1 / (0.03 x rate))
        float thresholdDb;     // T: no reduction at T dB or more above the floor
        float maxReductionDb;  // the band's largest cut at this amount
        float floorBiasDb;     // added to the lowest segment minimum
        float protectStrength; // how much a level above the floor protects the band
        int segmentLength;     // samples per segment
    };

    float env = 1.0e-8f;         // band envelope, linear
    float gain = 1.0f;           // band gain, 0.1 ... 1
    float floorDb = -60.0f;      // estimated noise floor, -80 ... -15 dB
    float certainty = 0.35f;     // trust in the floor, 0.35 ... 1
    float segmentMinDb = 999.0f; // lowest envelope level of the running segment
    std::array<float, 12> minRing { -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f };
    int segmentCount = 0;
    int ringIndex = 0;
    int ringFill = 0;

    /** One sample of the band's level (its magnitude averaged over the channels); returns the new band gain. */
    float track (float level, const Settings& settings) noexcept;

    /** The cut in dB for a level overDb above the floor, before the trust in the floor is applied: all of it at 12 dB
        or more below the floor, none at T or more above, a smooth step between, less where the level rises above
        the floor in a protected band. */
    static float reductionDb (float overDb, float thresholdDb, float maxReductionDb, float protectStrength) noexcept;

private:
    void closeSegment (float floorBiasDb) noexcept;
};

} // namespace ZuvovIvez
