#include "dsp/engine/EqStage.h"

#include "dsp/common/Clamp01.h"
#include "dsp/common/DecibelGain.h"
#include "dsp/engine/EqDetector.h"

#include <algorithm>
#include <cmath>

// The Colour stage: four dynamic bands that add what the voice lacks around their centres (Warmth, Honey, Bite,
// Silk), then the optional "Dirty" soft saturation. A band boosts while its region is present in the voice but not
// already prominent; it never cuts.

namespace
{
// A band's boost is withheld as its level relative to the broadband level rises past protectionStartDb, fully over
// protectionWidthDb.
constexpr std::array<float, EqStage::numColourBands> protectionStartDb { 5.0f, 3.5f, 2.5f, 0.5f };
constexpr std::array<float, EqStage::numColourBands> protectionWidthDb { 7.0f, 6.0f, 7.0f, 8.0f };

// How much each amount drives the saturation.
constexpr std::array<float, EqStage::numColourBands> dirtWeight { 0.095f, 0.086f, 0.066f, 0.046f };
} // namespace

bool EqStage::colourActive() const noexcept
{
    return std::any_of (colourAmount.begin(), colourAmount.end(), [] (const auto& amount)
                        { return amount.isSmoothing() || amount.getCurrentValue() > EqDetector::idleAmount
                                 || amount.getTargetValue() > EqDetector::idleAmount; });
}

void EqStage::processColour (juce::AudioBuffer<float>& block, int channels, int numSamples) noexcept
{
    const float* input = block.getReadPointer (0);

    // An amount's shape, amount^0.48, changes only while its ramp moves.
    std::array<float, numColourBands> steadyShape {};
    for (size_t band = 0; band < (size_t) numColourBands; ++band)
        steadyShape[band] = std::pow (colourAmount[band].getTargetValue(), 0.48f);

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = input[i];
        EqDetector::follow (broadbandEnv, x * x, colourTiming);
        const float level = EqDetector::levelDb (broadbandEnv);

        for (size_t band = 0; band < (size_t) numColourBands; ++band)
        {
            const bool ramping = colourAmount[band].isSmoothing();
            const float amount = colourAmount[band].getNextValue();
            if (level <= EqDetector::quietLevelDb || amount <= EqDetector::idleAmount)
            {
                colourEnv[band] *= colourTiming.release;
                EqDetector::glide (colourGain[band], 1.0f, colourTiming);
                continue;
            }

            const float y = colourDetectors[band].processSample (x);
            EqDetector::follow (colourEnv[band], y * y, colourTiming);
            const float relative = EqDetector::levelDb (colourEnv[band]) - level;
            const float presence = clamp01 ((relative + 36.0f) / 24.0f);
            const float protection = clamp01 ((protectionStartDb[band] - relative) / protectionWidthDb[band]);
            const float shape = ramping ? std::pow (amount, 0.48f) : steadyShape[band];
            const float boostDb = shape * 1.75f * colourBandMaxDb[band] * presence * protection;
            EqDetector::glide (colourGain[band], EqDetector::toGain (boostDb), colourTiming);
        }
    }

    std::array<EqBandFilter*, numColourBands> bands {};
    for (int band = 0; band < numColourBands; ++band)
    {
        const float gain = colourGain[(size_t) band];
        const float boostDb = gain > 1.0f ? DecibelGain::fromGain (gain) : 0.0f;
        colourFilters[(size_t) band].setCoefficients (colourBandCoeffs (band, boostDb));
        bands[(size_t) band] = &colourFilters[(size_t) band];
    }
    EqBandFilter::processInTurn (bands, block, channels);

    if (colourDirty)
        applyDirty (block, channels, numSamples);
}

void EqStage::applyDirty (juce::AudioBuffer<float>& block, int channels, int numSamples) const noexcept
{
    float drive = 0.0f;
    for (size_t band = 0; band < (size_t) numColourBands; ++band)
        drive += dirtWeight[band] * colourAmount[band].getCurrentValue();
    drive = std::min (1.0f, drive);

    if (drive <= EqDetector::idleAmount)
        return;

    const float k = 1.0f + 2.2f * drive;
    const float normaliser = 1.0f / std::tanh (k);

    for (int ch = 0; ch < channels; ++ch)
    {
        float* samples = block.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            samples[i] += drive * (std::tanh (k * samples[i]) * normaliser - samples[i]);
    }
}
