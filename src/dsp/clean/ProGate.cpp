#include "dsp/clean/ProGate.h"

#include "dsp/common/Clamp01.h"
#include "dsp/common/DecibelGain.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/ToolSetup.h"

#include <cmath>

namespace ZuvovIvez
{
namespace
{
/** A one-pole coefficient exp(-1 / (ms x rate x 0.001)), computed again only when its time changes. */
struct CachedCoefficient
{
    float ms = -1.0f;
    float coefficient = 0.0f;

    float of (float newMs, float rate) noexcept
    {
        if (newMs != ms)
        {
            ms = newMs;
            coefficient = std::exp (-1.0f / (newMs * rate * 0.001f));
        }
        return coefficient;
    }
};
} // namespace

void ProGate::prepare (double newSampleRate, int maxBlockSize, int numChannels)
{
    sampleRate = newSampleRate;
    blockSize = maxBlockSize;
    maxLookahead = (int) (0.003 * sampleRate);
    lookahead = maxLookahead;
    ToolSetup::prepareLine (delayBuffer, numChannels, maxLookahead + 1);
    writeIndex = 0;

    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) std::max (1, maxBlockSize), (juce::uint32) std::max (1, numChannels) };
    levelFilter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    levelFilter.setCutoffFrequency (80.0f);
    levelFilter.prepare (processSpec);
    bandFilter.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
    bandFilter.setCutoffFrequency (3500.0f);
    bandFilter.setResonance (0.5f);
    bandFilter.prepare (processSpec);

    rmsEnv = peakEnv = bandEnv = 0.0f;
    gain = outputGain = 0.0f;
    holdCounter = 0;
    autoMode = false;

    peakAttackCoef = OnePole::decay (0.0002, sampleRate);
    peakReleaseCoef = OnePole::decay (0.104, sampleRate);
    bandCoef = OnePole::decay (0.021, sampleRate);
    floorFastCoef = OnePole::decay (0.06, sampleRate);
    floorSlowCoef = OnePole::decay (1.04, sampleRate);
    outputCoef = OnePole::decay (0.042, sampleRate);
    rmsCoef = std::exp (-1.0f / (0.03f * (float) sampleRate));

    ToolSetup::resetRamp (thresholdDb, sampleRate, 0.03, -60.0f);
    ToolSetup::resetRamp (floorGainDb, sampleRate, 0.03, -80.0f);
    ToolSetup::resetRamp (attackMs, sampleRate, 0.02, 1.5f);
    ToolSetup::resetRamp (releaseMs, sampleRate, 0.02, 120.0f);
    ToolSetup::resetRamp (holdMs, sampleRate, 0.02, 75.0f);

    effectiveThresholdDb = -60.0f;
    floorDb = -80.0f;
    gainDb = 0.0f;
}

void ProGate::setParameters (float amount, bool automatic, float manualAttackMs, float manualReleaseMs) noexcept
{
    const auto a = clamp01 (amount);
    autoMode = automatic;
    thresholdDb.setTargetValue (45.0f * a - 70.0f);
    floorGainDb.setTargetValue (-40.0f - 40.0f * a);

    if (automatic)
    {
        attackMs.setTargetValue (3.2f - 2.35f * a);
        releaseMs.setTargetValue (260.0f - 115.0f * a);
        holdMs.setTargetValue (210.0f - 115.0f * a);
    }
    else
    {
        attackMs.setTargetValue (juce::jlimit (0.1f, 30.0f, manualAttackMs));
        releaseMs.setTargetValue (juce::jlimit (20.0f, 500.0f, manualReleaseMs));
        holdMs.setTargetValue (110.0f - 75.0f * a);
    }
}

void ProGate::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = std::min (buffer.getNumChannels(), delayBuffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();

    if (numChannels < 1 || numSamples < 1)
        return;

    const auto rate = (float) sampleRate;
    const int delayLength = delayBuffer.getNumSamples();
    const int deltaChannels = deltaBus != nullptr ? std::min (deltaBus->getNumChannels(), numChannels) : 0;
    auto* const* audio = buffer.getArrayOfWritePointers();
    auto* const* delay = delayBuffer.getArrayOfWritePointers();
    auto* const* delta = deltaChannels > 0 ? deltaBus->getArrayOfWritePointers() : nullptr;

    // The ramps are advanced sample by sample only in chunks where one of them moves; otherwise they rest at their
    // targets. Coefficients and the floor gain are computed again only when their times or level change.
    const bool ramping = thresholdDb.isSmoothing() || floorGainDb.isSmoothing() || attackMs.isSmoothing()
                         || releaseMs.isSmoothing() || holdMs.isSmoothing();
    float threshold = thresholdDb.getTargetValue(), attack = attackMs.getTargetValue(), hold = holdMs.getTargetValue();
    float release = releaseMs.getTargetValue(), floorGainInDb = floorGainDb.getTargetValue();
    float floorGain = DecibelGain::toGain (floorGainInDb);
    CachedCoefficient releaseCoef, autoReleaseCoef, attackCoef;

    // The level in dB decides the tracked floor (held within -90 ... -24 dB), the threshold in force (that of the
    // ramp, or -70 ... -28 dB with auto on) and the target. Well outside both ranges only the side it lies on matters,
    // so there a bound stands in for it and the logarithm is taken only in between (the level bounds keep a margin
    // for the logarithm's rounding).
    const float lowestThreshold = std::min ({ -70.0f, thresholdDb.getCurrentValue(), thresholdDb.getTargetValue() });
    const float highestThreshold = std::max ({ -28.0f, thresholdDb.getCurrentValue(), thresholdDb.getTargetValue() });
    const float loudDb = std::max (-13.0f, highestThreshold + 3.0f), quietDb = std::min (-90.0f, lowestThreshold - 7.0f);
    const float loudLevel = 1.001f * DecibelGain::toGain (loudDb), quietLevel = 0.999f * DecibelGain::toGain (quietDb);

    for (int i = 0; i < numSamples; ++i)
    {
        if (ramping)
        {
            threshold = thresholdDb.getNextValue();
            attack = attackMs.getNextValue();
            hold = holdMs.getNextValue();
            release = releaseMs.getNextValue();

            if (const auto next = floorGainDb.getNextValue(); next != floorGainInDb)
            {
                floorGainInDb = next;
                floorGain = DecibelGain::toGain (floorGainInDb);
            }
        }

        float sumSq = 0.0f, sumBand = 0.0f, peak = 0.0f;

        for (int c = 0; c < numChannels; ++c)
        {
            const auto x = audio[c][i];
            const auto h = levelFilter.processSample (c, x);
            const auto b = bandFilter.processSample (c, x);
            sumSq += h * h;
            sumBand += std::abs (b);
            peak = std::max (peak, std::abs (h));
        }

        rmsEnv = rmsEnv * rmsCoef + (1.0f - rmsCoef) * std::sqrt (sumSq / (float) numChannels);
        peakEnv = peak > peakEnv ? peakEnv * peakAttackCoef + peak * (1.0f - peakAttackCoef) : peakEnv * peakReleaseCoef;
        bandEnv = bandCoef * bandEnv + (1.0f - bandCoef) * sumBand / (float) numChannels;

        const auto level = (0.6f * rmsEnv + 0.4f * peakEnv) * (1.0f + clamp01 (bandEnv / (rmsEnv + 1.0e-9f))) + 1.0e-10f;
        const auto levelDb = level >= loudLevel ? loudDb : (level <= quietLevel ? quietDb : DecibelGain::fromGain (level));

        if (autoMode)
        {
            const auto c = (levelDb >= floorDb + 10.0f && outputGain >= 0.45f) ? floorSlowCoef : floorFastCoef;
            floorDb = floorDb * c + (1.0f - c) * juce::jlimit (-90.0f, -24.0f, levelDb);
            auto t = (threshold + 70.0f) * 4.0f / 45.0f + 5.0f + floorDb;
            t = std::max (std::min (t, threshold + 4.0f), threshold);
            effectiveThresholdDb = juce::jlimit (-70.0f, -28.0f, t);
        }
        else
        {
            effectiveThresholdDb = threshold;
        }

        const auto T = effectiveThresholdDb;
        float target;

        if (levelDb >= T + 2.0f)
        {
            holdCounter = (int) (hold * rate * 0.001f);
            target = 1.0f;
        }
        else if (holdCounter >= 1)
        {
            --holdCounter;
            target = 1.0f;
        }
        else if (levelDb > T - 6.0f)
        {
            const auto x = (levelDb - (T - 6.0f)) / 12.0f;
            target = floorGain + (1.0f - floorGain) * (3.0f - 2.0f * x) * x * x;
        }
        else
        {
            target = floorGain;
        }

        float k;

        if (target > gain)
            k = attackCoef.of (attack, rate);
        else if (autoMode && target < gain)
            k = autoReleaseCoef.of (release * (1.35f - 0.65f * clamp01 (1.0f - target)), rate);
        else
            k = releaseCoef.of (release, rate);

        gain += (1.0f - k) * (target - gain);
        outputGain = outputCoef * outputGain + (1.0f - outputCoef) * gain;

        int readIndex = writeIndex - lookahead;
        if (readIndex < 0)
            readIndex += delayLength;

        for (int c = 0; c < numChannels; ++c)
        {
            delay[c][writeIndex] = audio[c][i];
            const auto d = delay[c][readIndex];
            audio[c][i] = outputGain * d;

            if (c < deltaChannels)
                delta[c][i] += d * (1.0f - outputGain);
        }

        if (++writeIndex == delayLength)
            writeIndex = 0;
    }

    gainDb = DecibelGain::fromGain (outputGain + 1.0e-10f);
}

} // namespace ZuvovIvez
