/*
 * Turns the compressor's settings into per-block constants and drives its two stages over each
 * audio block. Setters store a value, move a ramp's target or do both; process reads the ramps
 * once through beginBlock, hands the block to the stages in chunks, blends the dry copy back in
 * and then refreshes the meters. The stages keep their envelopes in members, so a reduction
 * carries on from chunk to chunk and block to block. prepare has to run before process, since it
 * sizes the per-channel states that the detectors index. When neither stage is active, process
 * only lets reductions and meters decay.
 */
#include "dsp/engine/VocalDynamicsProcessor.h"

#include "dsp/common/Clamp01.h"
#include "dsp/common/DecibelGain.h"
#include "dsp/common/Levels.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/ToolSetup.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float activeAbove = 0.001f; // an amount at or below this leaves its stage off
constexpr float meterFloorDb = -100.0f;
constexpr float deepestReadingDb = -30.0f;

// Per style: thresholds and drives at amount 0 and their change over the amount's travel, in dB.
struct StyleRow
{
    // A value is its base plus the per-amount change times the amount: Studio's peak stage at
    // amount 0.5 gets a threshold of -12 - 12 * 0.5 = -18 dB and a drive of 0.5 + 6 * 0.5 = 3.5
    // dB.
    float peakThreshold, peakThresholdPerAmount, levelThreshold, levelThresholdPerAmount;
    float peakDrive, peakDrivePerAmount, levelDrive, levelDrivePerAmount;
};

// Indexed directly by the style, so the rows have to stay in the order of the Style enum.
constexpr StyleRow styleRows[] = {
    { -13.0f, -9.0f, -18.0f, -10.0f, 0.0f, 4.5f, 0.0f, 2.5f },  // Low
    { -12.0f, -12.0f, -16.0f, -14.0f, 0.5f, 6.0f, 0.0f, 3.5f }, // Studio
    { -10.0f, -15.0f, -14.0f, -16.0f, 1.0f, 8.0f, 0.5f, 4.5f }, // Hot
};

// The per-sample coefficient of a time in milliseconds.
float coefficientMs (float milliseconds, double sampleRate) noexcept
{
    return OnePole::decay (0.001 * (double) milliseconds, sampleRate);
}

float coefficientOfFrequency (double hz, double sampleRate) noexcept
{
    // The opposite convention to coefficientMs, whose result is the share of the old value kept:
    // this is the share of the new input taken per sample, about 0.0117 for 90 Hz at 48 kHz.
    return (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * hz / sampleRate));
}
} // namespace

void VocalDynamicsProcessor::prepare (const juce::dsp::ProcessSpec& processSpec)
{
    sampleRate = processSpec.sampleRate;
    numChannels = processSpec.numChannels >= 2 ? (int) processSpec.numChannels : 1;
    maxBlockSize = (int) processSpec.maximumBlockSize;
    const auto channels = (size_t) numChannels;

    sidechainCoefficients = BiquadSection::fromFramework (*juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, 95.0f, 0.707f));
    sidechainStates.assign (channels, {});

    peakEmphasisCoeff = coefficientOfFrequency (4200.0, sampleRate);
    levelLowCoeff = coefficientOfFrequency (4200.0, sampleRate);
    levelBandCoeff = coefficientOfFrequency (90.0, sampleRate);
    for (auto* state : { &peakEmphasisState, &levelLowState, &levelBandState, &levelPowerState })
        state->assign (channels, 0.0f);

    peakGainReductionDb = levelGainReductionDb = 0.0f;
    peakHoldCounter = 0;
    // Whole samples, rounded down: 0.0008 * 48000 = 38.4 gives 38.
    peakHoldLength = std::max (1, (int) std::floor (0.0008 * sampleRate));
    peakHeldTargetDb = 0.0f;
    levelMemory = 0.0f;

    idleDecay = coefficientMs (100.0f, sampleRate);
    levelAveraging = coefficientMs (85.0f, sampleRate);
    // Added once per attacking sample, this takes the memory from 0 to 1 in two seconds of
    // continuous attack at any rate.
    levelMemoryStep = (float) (1.0 / (2.0 * sampleRate));

    ToolSetup::prepareTouched (parallelDryBuffer, numChannels, maxBlockSize);

    // The ramps start at fixed resting values, not at the stored settings; they head for the
    // settings once a setter gives them new targets.
    constexpr double rampSeconds = 0.05;
    ToolSetup::resetRamp (ramps.peakThresholdDb, sampleRate, rampSeconds, -18.0f);
    ToolSetup::resetRamp (ramps.peakRatio, sampleRate, rampSeconds, 8.0f);
    ToolSetup::resetRamp (ramps.peakAttackMs, sampleRate, rampSeconds, 0.08f);
    ToolSetup::resetRamp (ramps.peakReleaseMs, sampleRate, rampSeconds, 120.0f);
    ToolSetup::resetRamp (ramps.levelThresholdDb, sampleRate, rampSeconds, -20.0f);
    ToolSetup::resetRamp (ramps.levelRatio, sampleRate, rampSeconds, 3.5f);
    ToolSetup::resetRamp (ramps.levelAttackMs, sampleRate, rampSeconds, 10.0f);
    ToolSetup::resetRamp (ramps.levelReleaseMs, sampleRate, rampSeconds, 1500.0f);
    ToolSetup::resetRamp (ramps.peakDriveDb, sampleRate, rampSeconds, 0.0f);
    ToolSetup::resetRamp (ramps.levelDriveDb, sampleRate, rampSeconds, 0.0f);
    ToolSetup::resetRamp (ramps.mix, sampleRate, 0.02, 1.0f);

    meterPeakGrDb = meterLevelGrDb = meterAverageGrDb = 0.0f;
}

void VocalDynamicsProcessor::setStyle (int newStyle) noexcept
{
    style = std::clamp (newStyle, (int) low, (int) hot);
    recalcParams();
}

void VocalDynamicsProcessor::setStageSwitches (bool peakOn, bool levelOn, bool peakStageFirst) noexcept
{
    peakActive = peakOn;
    levelActive = levelOn;
    peakFirst = peakStageFirst;
}

void VocalDynamicsProcessor::setPeakAmount (float amount) noexcept
{
    // Besides moving the ramps, the amount is read directly by beginBlock for the knee and the
    // saturation, so that part changes at once with the next block.
    peakAmount = clamp01 (amount);
    recalcParams();
}

void VocalDynamicsProcessor::setLevelAmount (float amount) noexcept
{
    levelAmount = clamp01 (amount);
    recalcParams();
}

void VocalDynamicsProcessor::setPeakRatio (float ratio) noexcept
{
    // The limits lie halfway between neighbouring ratios, and a value on a limit goes up: 5.9
    // gives 4, 6 gives 8, 16 gives 20. The ramp still glides through the ratios in between.
    peakRatio = ratio < 6.0f ? 4.0f : ratio < 10.0f ? 8.0f
                                  : ratio < 16.0f   ? 12.0f
                                                    : 20.0f;
    recalcParams();
}

void VocalDynamicsProcessor::setLevelRatio (float ratio) noexcept
{
    levelRatio = std::clamp (ratio, 2.0f, 5.0f);
    recalcParams();
}

void VocalDynamicsProcessor::setMix (float mix) noexcept
{
    ramps.mix.setTargetValue (clamp01 (mix));
}

void VocalDynamicsProcessor::setPeakTimes (float attackMs, float releaseMs) noexcept
{
    ramps.peakAttackMs.setTargetValue (std::clamp (attackMs, 0.02f, 0.8f));
    ramps.peakReleaseMs.setTargetValue (std::clamp (releaseMs, 50.0f, 1100.0f));
}

void VocalDynamicsProcessor::setLevelTimes (float attackMs, float releaseMs) noexcept
{
    ramps.levelAttackMs.setTargetValue (std::clamp (attackMs, 8.0f, 80.0f));
    ramps.levelReleaseMs.setTargetValue (std::clamp (releaseMs, 500.0f, 6000.0f));
}

void VocalDynamicsProcessor::recalcParams() noexcept
{
    // Each call sets all six targets from the stored members, so the setters that lead here may
    // come in any order.
    const auto& row = styleRows[style];
    ramps.peakThresholdDb.setTargetValue (row.peakThreshold + row.peakThresholdPerAmount * peakAmount);
    ramps.levelThresholdDb.setTargetValue (row.levelThreshold + row.levelThresholdPerAmount * levelAmount);
    ramps.peakDriveDb.setTargetValue (row.peakDrivePerAmount * peakAmount + row.peakDrive);
    ramps.levelDriveDb.setTargetValue (row.levelDrivePerAmount * levelAmount + row.levelDrive);
    ramps.peakRatio.setTargetValue (peakRatio);
    ramps.levelRatio.setTargetValue (levelRatio);
}

void VocalDynamicsProcessor::process (juce::AudioBuffer<float>& block) noexcept
{
    const int numSamples = block.getNumSamples();
    // The detectors index their states by channel, so no more channels than prepared may go in.
    const int numProcessed = std::min (block.getNumChannels(), numChannels);
    const bool peakOn = peakActive && peakAmount > activeAbove;
    const bool levelOn = levelActive && levelAmount > activeAbove;

    if (! peakOn && ! levelOn)
    {
        // beginBlock is not reached on this path, so the ramps stand still while both stages are
        // off.
        decayWhileIdle (numSamples);
        return;
    }
    // Also keeps updateMeters from dividing by zero samples.
    if (numSamples <= 0 || numProcessed <= 0)
        return;

    const auto settings = beginBlock (numSamples, peakOn, levelOn);

    // The dry copy needs room for the whole block; without it the block goes out fully wet.
    const bool blend = settings.mix < 0.999f && parallelDryBuffer.getNumSamples() >= numSamples
                       && parallelDryBuffer.getNumChannels() >= numProcessed;
    // Has to come before the stages, which overwrite the block in place.
    if (blend)
        for (int ch = 0; ch < numProcessed; ++ch)
            parallelDryBuffer.copyFrom (ch, 0, block, ch, 0, numSamples); // a clear channel gives a clear copy

    const float inputPeak = Levels::peak (block, numProcessed, numSamples); // before either stage touches the block
    // Fetched after the dry copy, because asking a JUCE buffer for write pointers drops its
    // cleared flag, which copyFrom uses to pass a clear channel on as clear.
    float* const* channels = block.getArrayOfWritePointers();
    float deepestPeakDb = 0.0f, deepestLevelDb = 0.0f;
    double reductionSum = 0.0;
    ChunkValues peakReductionsDb, levelReductionsDb;

    // A block of 200 samples runs as chunks of 64, 64, 64 and 8.
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const Chunk chunk { channels, numProcessed, start, std::min (chunkLength, numSamples - start) };
        if (peakFirst)
        {
            runPeakStage (chunk, settings, peakReductionsDb, deepestPeakDb);
            runLevelStage (chunk, settings, levelReductionsDb, deepestLevelDb);
        }
        else
        {
            runLevelStage (chunk, settings, levelReductionsDb, deepestLevelDb);
            runPeakStage (chunk, settings, peakReductionsDb, deepestPeakDb);
        }

        // An inactive stage writes its decaying reduction too, so both arrays are filled whichever
        // stages run.
        for (size_t i = 0; i < (size_t) chunk.length; ++i)
            reductionSum += (double) peakReductionsDb[i] + (double) levelReductionsDb[i];
    }

    if (blend)
        for (int ch = 0; ch < numProcessed; ++ch)
        {
            juce::FloatVectorOperations::multiply (channels[ch], settings.mix, numSamples);
            juce::FloatVectorOperations::addWithMultiply (channels[ch], parallelDryBuffer.getReadPointer (ch),
                                                          1.0f - settings.mix, numSamples);
        }

    updateMeters (numSamples, deepestPeakDb, deepestLevelDb, inputPeak, reductionSum);
}

VocalDynamicsProcessor::BlockSettings VocalDynamicsProcessor::beginBlock (int numSamples, bool peakOn, bool levelOn) noexcept
{
    // Every ramp's present value serves the whole block; then the ramps move on by the block.
    auto take = [numSamples] (juce::SmoothedValue<float>& ramp)
    {
        // Read before skipping: at 48 kHz a block of 512 samples moves a 50 ms ramp (2400 samples)
        // about a fifth of its way, so a change arrives in five steps.
        const float value = ramp.getCurrentValue();
        ramp.skip (numSamples);
        return value;
    };
    const float peakThresholdDb = take (ramps.peakThresholdDb), peakRatioNow = take (ramps.peakRatio);
    const float peakAttackMs = take (ramps.peakAttackMs), peakReleaseMs = take (ramps.peakReleaseMs);
    const float levelThresholdDb = take (ramps.levelThresholdDb), levelRatioNow = take (ramps.levelRatio);
    const float levelAttackMs = take (ramps.levelAttackMs), levelReleaseMs = take (ramps.levelReleaseMs);
    const float mix = take (ramps.mix), peakDriveDb = take (ramps.peakDriveDb), levelDriveDb = take (ramps.levelDriveDb);

    // Knees narrow as the amount grows: from 1.8 to 0.75 dB in Hot, from 3 to 1.25 dB in the other
    // styles, and from 15 to 9 dB for the level stage. They stay above zero, which
    // targetReductionDb needs because it divides by the knee.
    const float peakKneeDb = style == hot ? (1.0f - peakAmount) * 1.05f + 0.75f : (1.0f - peakAmount) * 1.75f + 1.25f;
    const float levelKneeDb = (1.0f - levelAmount) * 6.0f + 9.0f;
    const double rate = sampleRate;

    BlockSettings b;
    b.peakOn = peakOn;
    b.levelOn = levelOn;
    // The slope is the reduction per dB above the threshold: a ratio of 4 gives 0.25 - 1 = -0.75.
    b.peak = { peakThresholdDb, 1.0f / peakRatioNow - 1.0f, peakKneeDb, peakDriveDb };
    b.level = { levelThresholdDb, 1.0f / levelRatioNow - 1.0f, levelKneeDb, levelDriveDb };
    b.peakAttack = coefficientMs (std::max (peakAttackMs, 0.01f), rate);
    // With a release of 120 ms the two ends are 90 and 240 ms, and runPeakStage blends between
    // them by depth. For set times below about 67 ms the fast one rests at 50 ms.
    b.peakFastRelease = coefficientMs (std::max (0.75f * peakReleaseMs, 50.0f), rate);
    b.peakSlowRelease = coefficientMs (std::max (2.0f * peakReleaseMs, 0.01f), rate);
    b.levelAttack = coefficientMs (std::max (levelAttackMs, 0.01f), rate);
    b.levelRelease = coefficientMs (std::max (levelReleaseMs, 0.01f), rate);
    // A release of 1500 ms gives 120 ms here and 7500 ms for the slow one; runLevelStage weighs
    // the three by depth and memory.
    b.levelFastRelease = coefficientMs (std::max (0.08f * levelReleaseMs, 60.0f), rate);
    b.levelSlowRelease = coefficientMs (std::max (5.0f * levelReleaseMs, 0.01f), rate);
    b.peakSaturation = std::clamp (0.13f * peakAmount + 0.012f * peakDriveDb, 0.0f, 0.24f);
    // This is 11 % of the drive's dB as a gain: 6.5 dB of drive lifts the saturator's input by
    // 0.715 dB, a factor of about 1.086.
    b.peakSaturationLift = std::pow (10.0f, 0.0055f * peakDriveDb);
    b.levelSaturation = std::clamp (0.055f * levelAmount + 0.006f * levelDriveDb, 0.0f, 0.1f);
    b.mix = mix;
    return b;
}

void VocalDynamicsProcessor::decayWhileIdle (int numSamples) noexcept
{
    // The reductions fade instead of dropping to 0, so a stage switched on again soon resumes from
    // what is left.
    const float stageDecay = OnePole::blockDecay (numSamples, 0.045, sampleRate);
    peakGainReductionDb *= stageDecay;
    levelGainReductionDb *= stageDecay;

    const float meterDecay = OnePole::blockDecay (numSamples, 0.005, sampleRate);
    meterPeakGrDb *= meterDecay;
    meterLevelGrDb *= meterDecay;
    meterInputDb = meterDecay * meterInputDb + (1.0f - meterDecay) * meterFloorDb;
    updateReadings();
}

void VocalDynamicsProcessor::updateMeters (int numSamples, float deepestPeakDb, float deepestLevelDb, float inputPeak,
                                           double reductionSum) noexcept
{
    const float a = OnePole::blockDecay (numSamples, 0.030, sampleRate);
    const float b = OnePole::blockDecay (numSamples, 0.120, sampleRate);

    meterPeakGrDb = a * meterPeakGrDb + (1.0f - a) * deepestPeakDb;
    meterLevelGrDb = a * meterLevelGrDb + (1.0f - a) * deepestLevelDb;

    // The input reading rises at once and falls smoothly.
    const float inputDb = DecibelGain::fromGain (inputPeak, meterFloorDb);
    meterInputDb = inputDb > meterInputDb ? inputDb : a * meterInputDb + (1.0f - a) * inputDb;

    // The sum holds both stages' dB for every sample, so this is the block's mean total reduction.
    meterAverageGrDb = b * meterAverageGrDb + (1.0f - b) * (float) (reductionSum / numSamples);

    updateReadings();
    averageGainReductionDb = std::clamp (meterAverageGrDb, deepestReadingDb, 0.0f);
}

void VocalDynamicsProcessor::updateReadings() noexcept
{
    // The order has to match the Reading enum. The total adds dB, as gains in series multiply, and
    // is limited after adding: -20 and -15 show as -30.
    readings = { std::clamp (meterPeakGrDb, deepestReadingDb, 0.0f), std::clamp (meterLevelGrDb, deepestReadingDb, 0.0f),
                 std::clamp (meterInputDb, meterFloorDb, 0.0f),
                 std::clamp (meterPeakGrDb + meterLevelGrDb, deepestReadingDb, 0.0f) };
}
