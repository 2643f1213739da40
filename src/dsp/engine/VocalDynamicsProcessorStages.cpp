// The compressor's two stages over a chunk: detectors, curves and envelopes sample by sample, then the gains and the
// saturation over the whole chunk.

#include "dsp/common/ApproxMath.h"
#include "dsp/engine/VocalDynamicsProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float detectorFloorDb = -96.0f;
constexpr float peakFeedback = 0.42f; // share of the peak stage's own reduction heard by its detector
constexpr float presenceLift = 0.22f; // the peak detector's lift above its 4.2 kHz emphasis low-pass

// The gains of a chunk's reductions.
void gainsOf (const float* reductionsDb, float* gains, int length) noexcept
{
    for (int i = 0; i < length; ++i)
        gains[i] = ApproxMath::decibelsToGain (reductionsDb[i]);
}
} // namespace

void VocalDynamicsProcessor::runPeakStage (const Chunk& chunk, const BlockSettings& b, ChunkValues& reductionsDb,
                                           float& deepestDb) noexcept
{
    const auto length = (size_t) chunk.length;
    float& reduction = peakGainReductionDb;
    if (! b.peakOn)
    {
        for (size_t i = 0; i < length; ++i)
            reductionsDb[i] = reduction *= idleDecay;
        peakHoldCounter = 0;
        return;
    }

    ChunkValues levelsDb;
    peakDetectorDb (chunk, levelsDb);

    // The envelope's state and settings in locals: the stores into the chunk's arrays could otherwise alias them.
    const Curve curve = b.peak;
    const bool hotBoost = style == hot;
    const float attack = b.peakAttack, fastRelease = b.peakFastRelease, slowRelease = b.peakSlowRelease;
    float reductionNow = reduction, heldTarget = peakHeldTargetDb, deepest = deepestDb;
    int hold = peakHoldCounter;

    for (size_t i = 0; i < length; ++i)
    {
        const float detectorDb = levelsDb[i] + curve.driveDb + peakFeedback * reductionNow;
        const float target = targetReductionDb (detectorDb, curve, hotBoost);

        if (reductionNow > target)
        {
            reductionNow = reductionNow * attack + (1.0f - attack) * target;
            hold = peakHoldLength;
            heldTarget = target;
        }
        else if (hold > 0)
        {
            if (target < heldTarget)
            {
                reductionNow = reductionNow * attack + (1.0f - attack) * target;
                heldTarget = target;
            }
            --hold;
        }
        else
        {
            // The deeper the reduction, the more the slow release takes over.
            const float weight = std::min (0.1f * std::abs (reductionNow), 1.0f);
            const float release = (1.0f - weight) * fastRelease + weight * slowRelease;
            reductionNow = release * reductionNow + (1.0f - release) * target;
        }
        reductionsDb[i] = reductionNow;
        deepest = std::min (deepest, reductionNow);
    }
    reduction = reductionNow;
    peakHeldTargetDb = heldTarget;
    peakHoldCounter = hold;
    deepestDb = deepest;

    ChunkValues gains;
    gainsOf (reductionsDb.data(), gains.data(), chunk.length);

    // The saturation engages once the reduction makes it more than 0.001 (never when the stage's amount is that
    // small); the shaping of each sample follows the reduction after it.
    if (b.peakSaturation <= 0.001f)
    {
        for (int ch = 0; ch < chunk.numChannels; ++ch)
            juce::FloatVectorOperations::multiply (chunk.channel (ch), gains.data(), chunk.length);
        return;
    }

    ChunkValues saturations, drives, biases, biasOffsets, makeups;
    for (size_t i = 0; i < length; ++i)
    {
        const float saturation = b.peakSaturation * ApproxMath::min (std::abs (reductionsDb[i]) / 12.0f, 1.0f);
        const float drive = (7.0f * saturation + 1.0f) * b.peakSaturationLift;
        const float bias = 0.025f * saturation;
        saturations[i] = saturation;
        drives[i] = drive;
        biases[i] = bias;
        biasOffsets[i] = bias - bias * bias * bias / 3.0f; // tanh (bias): bias is below 0.006
        makeups[i] = (1.0f + 0.65f * saturation) / drive;
    }
    for (int ch = 0; ch < chunk.numChannels; ++ch)
    {
        float* x = chunk.channel (ch);
        for (size_t i = 0; i < length; ++i)
        {
            const float reduced = x[i] * gains[i];
            const float shaped = (ApproxMath::tanh (drives[i] * reduced + biases[i]) - biasOffsets[i]) * makeups[i];
            x[i] = ApproxMath::select (saturations[i] > 0.001f, shaped, reduced);
        }
    }
}

void VocalDynamicsProcessor::runLevelStage (const Chunk& chunk, const BlockSettings& b, ChunkValues& reductionsDb,
                                            float& deepestDb) noexcept
{
    const auto length = (size_t) chunk.length;
    float& reduction = levelGainReductionDb;
    if (! b.levelOn)
    {
        for (size_t i = 0; i < length; ++i)
            reductionsDb[i] = reduction *= idleDecay;
        return;
    }

    ChunkValues levelsDb;
    levelDetectorDb (chunk, levelsDb);

    const Curve curve = b.level;
    const float attack = b.levelAttack, release = b.levelRelease, fastRelease = b.levelFastRelease;
    const float slowRelease = b.levelSlowRelease, memoryStep = levelMemoryStep;
    float reductionNow = reduction, memory = levelMemory, deepest = deepestDb;

    for (size_t i = 0; i < length; ++i)
    {
        const float detectorDb = levelsDb[i] + curve.driveDb;
        const float target = targetReductionDb (detectorDb, curve, false);

        if (reductionNow > target)
        {
            reductionNow = reductionNow * attack + (1.0f - attack) * target;
            memory = std::min (1.0f, memory + memoryStep);
        }
        else
        {
            // Deep reductions let go faster at first; the longer the stage has been reducing, the slower it lets go.
            const float weight = std::min (std::abs (reductionNow) / 6.0f, 1.0f);
            const float weighted = (1.0f - weight) * release + weight * fastRelease;
            const float remembered = (1.0f - memory) * weighted + memory * slowRelease;
            reductionNow = remembered * reductionNow + (1.0f - remembered) * target;
            memory = std::max (0.0f, memory - 0.3f * memoryStep);
        }
        reductionsDb[i] = reductionNow;
        deepest = std::min (deepest, reductionNow);
    }
    reduction = reductionNow;
    levelMemory = memory;
    deepestDb = deepest;

    ChunkValues gains;
    gainsOf (reductionsDb.data(), gains.data(), chunk.length);

    const float saturation = b.levelSaturation;
    if (saturation <= 0.001f)
    {
        for (int ch = 0; ch < chunk.numChannels; ++ch)
            juce::FloatVectorOperations::multiply (chunk.channel (ch), gains.data(), chunk.length);
        return;
    }

    ChunkValues drives, makeups;
    for (size_t i = 0; i < length; ++i)
    {
        const float drive = (3.0f * ApproxMath::min (0.125f * std::abs (reductionsDb[i]), 1.0f) + 1.8f) * saturation + 1.0f;
        drives[i] = drive;
        makeups[i] = (1.0f + 0.45f * saturation) / drive;
    }
    for (int ch = 0; ch < chunk.numChannels; ++ch)
    {
        float* x = chunk.channel (ch);
        for (size_t i = 0; i < length; ++i)
            x[i] = ApproxMath::tanh (drives[i] * (x[i] * gains[i])) * makeups[i];
    }
}

void VocalDynamicsProcessor::peakDetectorDb (const Chunk& chunk, ChunkValues& levelsDb) noexcept
{
    const auto length = (size_t) chunk.length;
    ChunkValues largest;
    std::fill_n (largest.begin(), length, 0.0f);

    for (int ch = 0; ch < chunk.numChannels; ++ch)
    {
        const float* x = chunk.channel (ch);
        const auto coefficients = sidechainCoefficients;
        const float emphasisCoeff = peakEmphasisCoeff;
        auto filter = sidechainStates[(size_t) ch];
        float emphasis = peakEmphasisState[(size_t) ch];
        for (size_t i = 0; i < length; ++i)
        {
            const float y = BiquadSection::processUnchecked (coefficients, filter, x[i]);
            emphasis += (y - emphasis) * emphasisCoeff;
            largest[i] = std::max (largest[i], std::abs (y + presenceLift * (y - emphasis)));
        }
        // A sample that is not finite is forgotten by the chunk's end.
        BiquadSection::keepFinite (filter);
        sidechainStates[(size_t) ch] = filter;
        peakEmphasisState[(size_t) ch] = std::isfinite (emphasis) ? emphasis : 0.0f;
    }

    for (size_t i = 0; i < length; ++i)
        levelsDb[i] = ApproxMath::gainToDecibels (largest[i], detectorFloorDb);
}

void VocalDynamicsProcessor::levelDetectorDb (const Chunk& chunk, ChunkValues& levelsDb) noexcept
{
    const auto length = (size_t) chunk.length;
    ChunkValues largest; // mean squares
    std::fill_n (largest.begin(), length, 0.0f);

    for (int ch = 0; ch < chunk.numChannels; ++ch)
    {
        const auto c = (size_t) ch;
        const float* x = chunk.channel (ch);
        const float lowCoeff = levelLowCoeff, bandCoeff = levelBandCoeff, averaging = levelAveraging;
        float lowPassed = levelLowState[c], band = levelBandState[c], power = levelPowerState[c];
        for (size_t i = 0; i < length; ++i)
        {
            lowPassed += (x[i] - lowPassed) * lowCoeff;
            band += (lowPassed - band) * bandCoeff;
            const float weighted = 0.72f * x[i] + 0.28f * (lowPassed - band);
            power = averaging * power + (1.0f - averaging) * weighted * weighted;
            largest[i] = std::max (largest[i], power);
        }
        const bool finite = std::isfinite (lowPassed) && std::isfinite (band) && std::isfinite (power);
        levelLowState[c] = finite ? lowPassed : 0.0f;
        levelBandState[c] = finite ? band : 0.0f;
        levelPowerState[c] = finite ? power : 0.0f;
    }

    // The level of the largest RMS: 10 log10 of the mean square is 20 log10 of its square root.
    for (size_t i = 0; i < length; ++i)
        levelsDb[i] = ApproxMath::powerToDecibels (largest[i], detectorFloorDb);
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
