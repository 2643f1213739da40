// The compressor's two stages over a chunk: detectors, curves and envelopes sample by sample, then the gains and the
// saturation over the whole chunk.

#include "dsp/common/ApproxMath.h"
#include "dsp/common/BiquadLanes.h"
#include "dsp/engine/VocalDynamicsProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float detectorFloorDb = -96.0f;
// Ten dB over the threshold at a slope of -0.75 settles near -5.7 dB instead of -7.5: the
// reduction pulls the detector down by 0.42 * 5.7 = 2.4 dB, and -0.75 * 7.6 = -5.7.
constexpr float peakFeedback = 0.42f; // share of the peak stage's own reduction heard by its detector
// Well above 4.2 kHz the detector hears up to 1.22 times the signal, about 1.7 dB more; tones far
// below it stay as they are.
constexpr float presenceLift = 0.22f; // the peak detector's lift above its 4.2 kHz emphasis low-pass

// The gains of a chunk's reductions.
void gainsOf (const float* reductionsDb, float* gains, int length) noexcept
{
    for (int i = 0; i < length; ++i)
        gains[i] = ApproxMath::decibelsToGain (reductionsDb[i]);
}
} // namespace

// One envelope serves all channels: the detector gives a single level per sample, so the channels
// share one gain and keep their balance. The envelope finishes the chunk first, then gains and
// saturation go over the audio in separate passes.
void VocalDynamicsProcessor::runPeakStage (const Chunk& chunk, const BlockSettings& b, ChunkValues& reductionsDb,
                                           float& deepestDb) noexcept
{
    const auto length = (size_t) chunk.length;
    float& reduction = peakGainReductionDb;
    if (! b.peakOn)
    {
        // The audio passes unchanged, yet the reduction keeps decaying, so that process has values
        // to add up and a stage switched on again starts from what is left. deepestDb is not
        // lowered here.
        for (size_t i = 0; i < length; ++i)
            reductionsDb[i] = reduction *= idleDecay;
        // A hold left from before must not delay the release when the stage comes back.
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
        // The feedback uses the reduction after the previous sample, as this sample's own is not
        // known yet.
        const float detectorDb = levelsDb[i] + curve.driveDb + peakFeedback * reductionNow;
        const float target = targetReductionDb (detectorDb, curve, hotBoost);

        // Reductions are negative, so a value above the target means that the stage does not yet
        // reduce enough.
        if (reductionNow > target)
        {
            reductionNow = reductionNow * attack + (1.0f - attack) * target;
            // Each attacking sample rearms the hold, so the countdown starts only when the attack
            // has ended.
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
            // The coefficients are blended, not the times: at -5 dB both count half, and from -10
            // dB on the slow one acts alone.
            const float release = (1.0f - weight) * fastRelease + weight * slowRelease;
            reductionNow = release * reductionNow + (1.0f - release) * target;
        }
        reductionsDb[i] = reductionNow;
        deepest = std::min (deepest, reductionNow);
    }
    // Back into the members, from which the next chunk goes on.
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
        // With peakSaturation at 0.208, a reduction of 6 dB gives 0.104; the full value is reached
        // at 12 dB.
        const float saturation = b.peakSaturation * ApproxMath::min (std::abs (reductionsDb[i]) / 12.0f, 1.0f);
        const float drive = (7.0f * saturation + 1.0f) * b.peakSaturationLift;
        const float bias = 0.025f * saturation;
        saturations[i] = saturation;
        drives[i] = drive;
        biases[i] = bias;
        // Taking the tanh of the bias off again lets silence come out at zero, so the asymmetric
        // shaping puts no constant offset on quiet passages.
        biasOffsets[i] = bias - bias * bias * bias / 3.0f; // tanh (bias): bias is below 0.006
        // Dividing by the drive undoes the saturator's gain for small samples, which leaves them
        // about 1 + 0.65 * saturation times as large: 1.07 at a saturation of 0.104. Large samples
        // bend towards the tanh limit instead.
        makeups[i] = (1.0f + 0.65f * saturation) / drive;
    }
    for (int ch = 0; ch < chunk.numChannels; ++ch)
    {
        float* x = chunk.channel (ch);
        for (size_t i = 0; i < length; ++i)
        {
            const float reduced = x[i] * gains[i];
            const float shaped = (ApproxMath::tanh (drives[i] * reduced + biases[i]) - biasOffsets[i]) * makeups[i];
            // Both results are computed and one is picked per sample, which keeps the loop free of
            // branches for the vector lanes.
            x[i] = ApproxMath::select (saturations[i] > 0.001f, shaped, reduced);
        }
    }
}

// Works like runPeakStage, but its detector hears no feedback and there is no hold. Instead
// levelMemory, which grows while the stage attacks and shrinks otherwise, stretches the release.
void VocalDynamicsProcessor::runLevelStage (const Chunk& chunk, const BlockSettings& b, ChunkValues& reductionsDb,
                                            float& deepestDb) noexcept
{
    const auto length = (size_t) chunk.length;
    float& reduction = levelGainReductionDb;
    if (! b.levelOn)
    {
        // As in the peak stage, only the reduction decays here; levelMemory keeps its value while
        // the stage is off.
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
        // The extra reduction of Hot belongs to the peak stage alone.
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
            // At -3 dB both releases count half; from -6 dB on the fast one acts alone, before the
            // memory has its say.
            const float weighted = (1.0f - weight) * release + weight * fastRelease;
            // At a memory of 1 only the slow release is left, however deep the reduction is.
            const float remembered = (1.0f - memory) * weighted + memory * slowRelease;
            reductionNow = remembered * reductionNow + (1.0f - remembered) * target;
            // Shrinks at 0.3 of the pace at which it grows: a full memory takes about 6.7 seconds
            // to empty.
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
        // Unlike the peak stage's saturation, this one works without any reduction: at a
        // saturation of 0.085 the drive is 1.153 at 0 dB, about 1.28 at -4 dB and 1.408 from -8 dB
        // on.
        const float drive = (3.0f * ApproxMath::min (0.125f * std::abs (reductionsDb[i]), 1.0f) + 1.8f) * saturation + 1.0f;
        drives[i] = drive;
        // Small samples come out 1 + 0.45 * saturation times as large. There is no bias here, so
        // tanh leaves no offset to take off.
        makeups[i] = (1.0f + 0.45f * saturation) / drive;
    }
    for (int ch = 0; ch < chunk.numChannels; ++ch)
    {
        float* x = chunk.channel (ch);
        for (size_t i = 0; i < length; ++i)
            x[i] = ApproxMath::tanh (drives[i] * (x[i] * gains[i])) * makeups[i];
    }
}

// The detectors run the channels two at a time, side by side in float lanes (an odd last channel in both): each lane
// works as its channel alone would, and the channels are taken into the chunk's largest value in their order.

void VocalDynamicsProcessor::peakDetectorDb (const Chunk& chunk, ChunkValues& levelsDb) noexcept
{
    const auto length = (size_t) chunk.length;
    ChunkValues largest;
    std::fill_n (largest.begin(), length, 0.0f);

    const auto coefficients = BiquadLanes::pairs (sidechainCoefficients, sidechainCoefficients);
    const auto emphasisCoeff = FloatLanes4::all (peakEmphasisCoeff), lift = FloatLanes4::all (presenceLift);
    for (int left = 0; left < chunk.numChannels; left += 2)
    {
        // With three channels the pairs are 0 and 1, then 2 and 2.
        const int right = std::min (left + 1, chunk.numChannels - 1);
        const float* xLeft = chunk.channel (left);
        const float* xRight = chunk.channel (right);
        auto& stateLeft = sidechainStates[(size_t) left];
        auto& stateRight = sidechainStates[(size_t) right];
        // The two upper lanes carry zeros, and their results are not used.
        BiquadLanes::State filter { FloatLanes4::of (stateLeft.s1, stateRight.s1, 0.0f, 0.0f),
                                    FloatLanes4::of (stateLeft.s2, stateRight.s2, 0.0f, 0.0f) };
        auto emphasis = FloatLanes4::of (peakEmphasisState[(size_t) left], peakEmphasisState[(size_t) right], 0.0f, 0.0f);

        for (size_t i = 0; i < length; ++i)
        {
            const auto y = BiquadLanes::process (coefficients, filter, FloatLanes4::of (xLeft[i], xRight[i], 0.0f, 0.0f));
            emphasis = emphasis + (y - emphasis) * emphasisCoeff;
            alignas (16) float lifted[4];
            magnitude (y + lift * (y - emphasis)).storeTo (lifted);
            // The order of the arguments matters: std::max returns the first one when the second
            // is NaN, so a NaN sample does not enter the level.
            largest[i] = std::max (largest[i], lifted[0]);
            if (right != left)
                largest[i] = std::max (largest[i], lifted[1]);
        }

        // A sample that is not finite is forgotten by the chunk's end.
        alignas (16) float s1[4], s2[4], emphasised[4];
        filter.s1.storeTo (s1);
        filter.s2.storeTo (s2);
        emphasis.storeTo (emphasised);
        // A lone last channel is written back once, from lane 0.
        for (int lane = 0; lane < (right != left ? 2 : 1); ++lane)
        {
            auto& state = lane == 0 ? stateLeft : stateRight;
            state = { s1[lane], s2[lane] };
            BiquadSection::keepFinite (state);
            peakEmphasisState[(size_t) (left + lane)] = std::isfinite (emphasised[lane]) ? emphasised[lane] : 0.0f;
        }
    }

    // The channels are merged before this step, so one logarithm per sample is enough for any
    // channel count.
    for (size_t i = 0; i < length; ++i)
        levelsDb[i] = ApproxMath::gainToDecibels (largest[i], detectorFloorDb);
}

void VocalDynamicsProcessor::levelDetectorDb (const Chunk& chunk, ChunkValues& levelsDb) noexcept
{
    const auto length = (size_t) chunk.length;
    ChunkValues largest; // mean squares
    std::fill_n (largest.begin(), length, 0.0f);

    const auto lowCoeff = FloatLanes4::all (levelLowCoeff), bandCoeff = FloatLanes4::all (levelBandCoeff);
    const auto averaging = FloatLanes4::all (levelAveraging), newShare = FloatLanes4::all (1.0f - levelAveraging);
    const auto direct = FloatLanes4::all (0.72f), bandShare = FloatLanes4::all (0.28f);
    for (int left = 0; left < chunk.numChannels; left += 2)
    {
        const auto l = (size_t) left, r = (size_t) std::min (left + 1, chunk.numChannels - 1);
        const float* xLeft = chunk.channel (left);
        const float* xRight = chunk.channel ((int) r);
        auto lowPassed = FloatLanes4::of (levelLowState[l], levelLowState[r], 0.0f, 0.0f);
        auto band = FloatLanes4::of (levelBandState[l], levelBandState[r], 0.0f, 0.0f);
        auto power = FloatLanes4::of (levelPowerState[l], levelPowerState[r], 0.0f, 0.0f);

        for (size_t i = 0; i < length; ++i)
        {
            const auto x = FloatLanes4::of (xLeft[i], xRight[i], 0.0f, 0.0f);
            // The two one-poles run in series, so lowPassed less band is roughly the range from 90
            // Hz to 4.2 kHz.
            lowPassed = lowPassed + (x - lowPassed) * lowCoeff;
            band = band + (lowPassed - band) * bandCoeff;
            // Inside that range the two shares add up to about 1; far outside it only 0.72 of the
            // signal counts, about 2.9 dB less.
            const auto weighted = direct * x + bandShare * (lowPassed - band);
            power = averaging * power + newShare * weighted * weighted;
            alignas (16) float powers[4];
            power.storeTo (powers);
            // The channels' mean squares are compared, not added, so the same voice in two
            // channels reads no louder than in one.
            largest[i] = std::max (largest[i], powers[0]);
            if (r != l)
                largest[i] = std::max (largest[i], powers[1]);
        }

        alignas (16) float lows[4], bands[4], powers[4];
        lowPassed.storeTo (lows);
        band.storeTo (bands);
        power.storeTo (powers);
        for (size_t lane = 0; lane < (r != l ? 2u : 1u); ++lane)
        {
            // The three states feed one another in a row, so a bad value in one clears them all
            // for its channel; the other channel of the pair keeps its own.
            const bool finite = std::isfinite (lows[lane]) && std::isfinite (bands[lane]) && std::isfinite (powers[lane]);
            levelLowState[l + lane] = finite ? lows[lane] : 0.0f;
            levelBandState[l + lane] = finite ? bands[lane] : 0.0f;
            levelPowerState[l + lane] = finite ? powers[lane] : 0.0f;
        }
    }

    // The level of the largest RMS: 10 log10 of the mean square is 20 log10 of its square root.
    for (size_t i = 0; i < length; ++i)
        levelsDb[i] = ApproxMath::powerToDecibels (largest[i], detectorFloorDb);
}

float VocalDynamicsProcessor::targetReductionDb (float detectorDb, const Curve& curve, bool hotBoost) noexcept
{
    const float halfKnee = 0.5f * curve.kneeDb;
    // Leaving here also ensures that over + halfKnee is positive below; squared, a negative value
    // would give a reduction to quiet signals.
    if (detectorDb <= -90.0f || detectorDb <= curve.thresholdDb - halfKnee)
        return 0.0f;

    const float over = detectorDb - curve.thresholdDb;
    // With a threshold of -18 dB, a knee of 2 dB and a slope of -0.75, a detector level of -18
    // gives -0.75 * 1 * 1 / 4 = -0.19 dB and one of -8 gives -7.5 dB. Both formulas give slope *
    // halfKnee at the knee's upper end, so the curve has no jump.
    float reduction = over > halfKnee ? curve.slope * over
                                      : curve.slope * (over + halfKnee) * (over + halfKnee) / (2.0f * curve.kneeDb);

    // Hot leans harder into reductions beyond 3 dB, up to 18 % more from 13 dB on.
    if (hotBoost && reduction < -0.01f)
    {
        // A reduction of -8 dB gives u = 0.5 and a factor of 1.09, so -8.72 dB. At -3 dB the
        // factor is 1, so the boost sets in without a step.
        const float u = (-3.0f - reduction) / 10.0f;
        if (u >= 0.0f)
            reduction *= 1.0f + 0.18f * std::min (u, 1.0f);
    }
    return reduction;
}
