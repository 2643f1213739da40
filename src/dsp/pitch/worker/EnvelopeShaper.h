#pragma once

#include <vector>

/**
    Reshapes a frame's spectral envelope for its shifted voice. A formant ratio other than 1 stretches the envelope
    along the frequency axis (interpolated in the log domain; above 1 the formants move up). A pitch ratio below 0.95
    on a voiced frame lifts the region below the unshifted F0, where the lowered harmonics fall, to at least
    min ((b / j)^2, 16) times the frame's envelope level at the F0 bin b: otherwise they would sound through the
    envelope's low-frequency roll-off and the lowered voice would thin out.
*/
class EnvelopeShaper
{
public:
    /** Sizes the scratch for rows of fftSize / 2 + 1 bins. Allocates. */
    void prepare (int fftSize, int sampleRate);

    /** The envelope to hand on for a frame of this F0 (0 unvoiced): the envelope itself when neither reshaping
        applies, else the shaped copy, valid until the next call. */
    const double* shape (const double* envelope, double f0, float pitchRatio, float formantRatio) noexcept;

    int numBins = 0;
    std::vector<double> logEnvelope, shapedEnvelope;

private:
    void warp (const double* envelope, float formantRatio) noexcept;
    void reinforceBelow (double f0) noexcept;

    int fftSize = 0;
    int sampleRate = 44100;
};
