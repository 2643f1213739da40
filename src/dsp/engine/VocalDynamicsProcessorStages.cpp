// The compressor's two stages, one sample at a time: detectors, curves, envelopes and saturation.

#include "dsp/common/DecibelGain.h"
#include "dsp/engine/VocalDynamicsProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float detectorFloorDb = -96.0f;
constexpr float peakFeedback = 0.42f; // share of the peak stage's own reduction heard by its detector
constexpr float presenceLift = 0.22f; // the peak detector's lift above its 4.2 kHz emphasis low-pass

// tanh through a single exponential: within 2e-7 of std::tanh everywhere, at a fraction of its cost.
// Saturates to +-1 (the exponential overflows to infinity or underflows to 0).
float saturate (float x) noexcept
{
    return 1.0f - 2.0f / (std::exp (2.0f * x) + 1.0f);
}
} // namespace

void VocalDynamicsProcessor::runPeakStage (float* const* channels, int numProcessed, int index, const BlockSettings& b,
                                           float& deepestDb) noexcept
{
    float& reduction = peakGainReductionDb;
    if (! b.peakOn)
    {
        reduction *= idleDecay;
        peakHoldCounter = 0;
        return;
    }

    const float detectorDb = peakDetectorDb (channels, numProcessed, index) + b.peak.driveDb + peakFeedback * reduction;
    const float target = targetReductionDb (detectorDb, b.peak, style == hot);

    if (reduction > target)
    {
        reduction = reduction * b.peakAttack + (1.0f - b.peakAttack) * target;
        peakHoldCounter = peakHoldLength;
        peakHeldTargetDb = target;
    }
    else if (peakHoldCounter > 0)
    {
        if (target < peakHeldTargetDb)
        {
            reduction = reduction * b.peakAttack + (1.0f - b.peakAttack) * target;
            peakHeldTargetDb = target;
        }
        --peakHoldCounter;
    }
    else
    {
        // The deeper the reduction, the more the slow release takes over.
        const float weight = std::min (0.1f * std::abs (reduction), 1.0f);
        const float release = (1.0f - weight) * b.peakFastRelease + weight * b.peakSlowRelease;
        reduction = release * reduction + (1.0f - release) * target;
    }

    const float gain = DecibelGain::toGain (reduction);
    const float saturation = b.peakSaturation * std::min (std::abs (reduction) / 12.0f, 1.0f);

    if (saturation > 0.001f)
    {
        const float drive = (7.0f * saturation + 1.0f) * b.peakSaturationLift;
        const float bias = 0.025f * saturation;
        const float biasOffset = bias - bias * bias * bias / 3.0f; // tanh (bias): bias is below 0.006
        const float makeup = (1.0f + 0.65f * saturation) / drive;
        for (int ch = 0; ch < numProcessed; ++ch)
        {
            float& x = channels[ch][index];
            x = (saturate (drive * (x * gain) + bias) - biasOffset) * makeup;
        }
    }
    else
    {
        for (int ch = 0; ch < numProcessed; ++ch)
            channels[ch][index] *= gain;
    }

    deepestDb = std::min (deepestDb, reduction);
}

void VocalDynamicsProcessor::runLevelStage (float* const* channels, int numProcessed, int index, const BlockSettings& b,
                                            float& deepestDb) noexcept
{
    float& reduction = levelGainReductionDb;
    if (! b.levelOn)
    {
        reduction *= idleDecay;
        return;
    }

    const float detectorDb = levelDetectorDb (channels, numProcessed, index) + b.level.driveDb;
    const float target = targetReductionDb (detectorDb, b.level, false);

    if (reduction > target)
    {
        reduction = reduction * b.levelAttack + (1.0f - b.levelAttack) * target;
        levelMemory = std::min (1.0f, levelMemory + levelMemoryStep);
    }
    else
    {
        // Deep reductions let go faster at first; the longer the stage has been reducing, the slower it lets go.
        const float weight = std::min (std::abs (reduction) / 6.0f, 1.0f);
        const float release = (1.0f - weight) * b.levelRelease + weight * b.levelFastRelease;
        const float remembered = (1.0f - levelMemory) * release + levelMemory * b.levelSlowRelease;
        reduction = remembered * reduction + (1.0f - remembered) * target;
        levelMemory = std::max (0.0f, levelMemory - 0.3f * levelMemoryStep);
    }

    const float gain = DecibelGain::toGain (reduction);
    const float saturation = b.levelSaturation;

    if (saturation > 0.001f)
    {
        const float drive = (3.0f * std::min (0.125f * std::abs (reduction), 1.0f) + 1.8f) * saturation + 1.0f;
        const float makeup = (1.0f + 0.45f * saturation) / drive;
        for (int ch = 0; ch < numProcessed; ++ch)
        {
            float& x = channels[ch][index];
            x = saturate (drive * (x * gain)) * makeup;
        }
    }
    else
    {
        for (int ch = 0; ch < numProcessed; ++ch)
            channels[ch][index] *= gain;
    }

    deepestDb = std::min (deepestDb, reduction);
}

float VocalDynamicsProcessor::peakDetectorDb (float* const* channels, int numProcessed, int index) noexcept
{
    float largest = 0.0f;
    for (int ch = 0; ch < numProcessed; ++ch)
    {
        const float y = sidechainFilters[(size_t) ch].processSample (channels[ch][index]);
        float& emphasis = peakEmphasisState[(size_t) ch];
        emphasis += (y - emphasis) * peakEmphasisCoeff;
        largest = std::max (largest, std::abs (y + presenceLift * (y - emphasis)));
    }
    return DecibelGain::fromGain (largest, detectorFloorDb);
}

float VocalDynamicsProcessor::levelDetectorDb (float* const* channels, int numProcessed, int index) noexcept
{
    float largest = 0.0f;
    for (int ch = 0; ch < numProcessed; ++ch)
    {
        const auto c = (size_t) ch;
        const float x = channels[ch][index];
        levelLowState[c] += (x - levelLowState[c]) * levelLowCoeff;
        levelBandState[c] += (levelLowState[c] - levelBandState[c]) * levelBandCoeff;
        const float weighted = 0.72f * x + 0.28f * (levelLowState[c] - levelBandState[c]);
        levelPowerState[c] = levelAveraging * levelPowerState[c] + (1.0f - levelAveraging) * weighted * weighted;
        largest = std::max (largest, levelPowerState[c]);
    }
    return DecibelGain::fromGain (std::sqrt (largest), detectorFloorDb);
}

float VocalDynamicsProcessor::targetReductionDb (float detectorDb, const Curve& curve, bool hotBoost) noexcept
{
    const float halfKnee = 0.5f * curve.kneeDb;
    if (detectorDb <= -90.0f || detectorDb <= curve.thresholdDb - halfKnee)
        return 0.0f;

    const float over = detectorDb - curve.thresholdDb;
    float reduction = over > halfKnee ? curve.slope * over
                                      : curve.slope * (over + halfKnee) * (over + halfKnee) / (2.0f * curve.kneeDb);

    // Hot leans harder into reductions beyond 3 dB, up to 18 % more from 13 dB on.
    if (hotBoost && reduction < -0.01f)
    {
        const float u = (-3.0f - reduction) / 10.0f;
        if (u >= 0.0f)
            reduction *= 1.0f + 0.18f * std::min (u, 1.0f);
    }
    return reduction;
}
