#pragma once

/**
    Steadies the F0 of a stream of analysis frames before it is shifted: short dropouts keep the last voiced F0, and
    a voiced F0 that jumps by about an octave from the slow reference is folded back.

    - Unvoiced (F0 0 or below): up to four frames in a row after a voiced one take its F0; later ones stay 0.
    - Voiced: the F0, limited to the analysis range, is halved while above 1.55 times the reference and doubled while
      below 0.65 times it; the reference follows the limited F0 by 0.35 of the distance per frame, or by 0.06 when
      the frame was folded, so a lasting change of octave passes after a few frames. The first voiced frame becomes
      the reference.
*/
struct F0Guard
{
    /** Back to no reference and no voiced frame; the range stays. */
    void reset() noexcept;

    /** The guarded F0 of the next frame. */
    double apply (double f0) noexcept;

    double floorHz = 71.0;
    double ceilingHz = 800.0;

    double smoothedF0 = 0.0;   // the slow reference (0: none yet)
    double lastVoicedF0 = 0.0; // the last voiced F0, as it came
    int unvoicedRun = 0;       // unvoiced frames filled since the last voiced one
};
