#include "dsp/engine/EqStage.h"

#include <algorithm>

// The coefficients of every band of the stage: the tone, parametric and cleanup bands held within 20 Hz ... 0.49 x the
// rate, the colour bands and the detectors at their centres, at most 0.49 x the rate.

CookbookBiquad::Raw EqStage::makeToneCoeffs (PeqType type, float freqHz, float q, float gainDb) const noexcept
{
    return bandCoeffs (type, std::min (std::max ((double) freqHz, 20.0), 0.49 * sampleRate), q, gainDb);
}

CookbookBiquad::Raw EqStage::bandCoeffs (PeqType type, double freqHz, double q, double gainDb) const noexcept
{
    switch (type)
    {
        case LowShelf:
            return CookbookBiquad::lowShelf (sampleRate, std::max (freqHz, 2.0), q, gainDb);
        case HighShelf:
            return CookbookBiquad::highShelf (sampleRate, std::max (freqHz, 2.0), q, gainDb);
        case LowCut:
            return CookbookBiquad::lowCut (sampleRate, freqHz, q);
        case HighCut:
            return CookbookBiquad::highCut (sampleRate, freqHz, q);
        case Bell:
        default:
            return CookbookBiquad::peaking (sampleRate, std::max (freqHz, 2.0), q, gainDb);
    }
}
CookbookBiquad::Raw EqStage::colourBandCoeffs (int band, float gainDb) const noexcept
{
    return bandCoeffs (colourBandType[(size_t) band], std::min ((double) colourBandHz[(size_t) band], 0.49 * sampleRate),
                       colourBandQ[(size_t) band], gainDb);
}

CookbookBiquad::Raw EqStage::detectorCoeffs (double centreHz, double q) const noexcept
{
    // Held below Nyquist like the bands: a band-pass above it would be unstable.
    return CookbookBiquad::bandPass (sampleRate, std::min (centreHz, 0.49 * sampleRate), q);
}
