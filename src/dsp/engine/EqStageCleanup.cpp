#include "dsp/engine/EqStage.h"

#include "dsp/common/DecibelGain.h"
#include "dsp/engine/EqDetector.h"

#include <algorithm>
#include <cmath>

// The Cleanup stage: MUD and BOX, two bells that cut a resonance while its band stands out from the voice. Their
// centres follow the voice range (or EQ AUTO's result), the tune and the offsets; the deepest cut is
// 0.25 + 8.75 x sqrt(amount) dB.

namespace
{
float knee (float v) noexcept
{
    if (v > 3.0f)
        return v;
    return v > -3.0f ? (v + 3.0f) * (v + 3.0f) / 12.0f : 0.0f;
}

/** One sample of a cleanup band's detector: its envelope and its gain move toward the cut the band's level asks for.
    thresholdDb is how far below the broadband level the band may sit before it is cut at amount 0. */
void driveCleanupBand (EqBandFilter& detector, float& envelope, float& gain, float amount, float x, float level, float thresholdDb,
                       const EqDetector::Timing& timing) noexcept
{
    if (amount <= EqDetector::idleAmount)
    {
        envelope *= timing.release;
        EqDetector::glide (gain, 1.0f, timing);
        return;
    }

    const float y = detector.processSample (x);
    EqDetector::follow (envelope, y * y, timing);

    float target = 1.0f;
    if (level > EqDetector::quietLevelDb)
    {
        const float w = std::sqrt (amount);
        const float maxCutDb = 0.25f + 8.75f * w;
        const float bandLevel = EqDetector::levelDb (envelope);
        const float excess = bandLevel - level + thresholdDb + 7.0f * w;
        const float absolute = bandLevel + 30.0f * w;
        const float cutDb = std::min (maxCutDb, std::max (0.55f * knee (excess), 0.55f * 0.28f * knee (absolute)));
        target = EqDetector::toGain (-cutDb);
    }
    EqDetector::glide (gain, target, timing);
}

bool moved (float value, float inUse) noexcept
{
    return std::abs (value - inUse) > 0x1p-23f;
}
} // namespace

void EqStage::updateCleanupCentresIfMoved() noexcept
{
    const bool pending = cleanupRecalcPending.exchange (false);
    if (! (pending || cleanupQChanged || moved (rangePosition, rangePositionInUse) || moved (cleanupTune, cleanupTuneInUse)
           || moved (mudOffset, mudOffsetInUse) || moved (boxOffset, boxOffsetInUse)))
        return;

    rangePositionInUse = rangePosition;
    cleanupTuneInUse = cleanupTune;
    mudOffsetInUse = mudOffset;
    boxOffsetInUse = boxOffset;
    cleanupQChanged = false;
    updateDynamicCleanupCoeffs();
}

void EqStage::updateDynamicCleanupCoeffs() noexcept
{
    // The flag is read first: the message thread stores the centres before it sets it.
    const bool custom = customCentresOn.load();
    const float tune = std::exp2 (cleanupTune);
    mudBaseHz = (custom ? customMudHz.load() : 150.0f + 200.0f * rangePosition) * tune;
    boxBaseHz = (custom ? customBoxHz.load() : 700.0f + 200.0f * rangePosition) * tune;

    mudHz = std::clamp (mudBaseHz * std::exp2 (mudOffset), 20.0f, 20000.0f);
    boxHz = std::clamp (boxBaseHz * std::exp2 (boxOffset), 20.0f, 20000.0f);

    const float q = cleanupQ.load (std::memory_order_relaxed);
    const float detectorQ = std::clamp (0.8f * q, 0.45f, 2.2f);
    mudDetector.setCoefficients (detectorCoeffs (mudHz, detectorQ));
    boxDetector.setCoefficients (detectorCoeffs (boxHz, detectorQ));

    mudBell.setCoefficients (makeToneCoeffs (Bell, mudHz, q, 0.0f));
    boxBell.setCoefficients (makeToneCoeffs (Bell, boxHz, q, 0.0f));
}

void EqStage::processCleanup (juce::AudioBuffer<float>& block, int channels, int numSamples) noexcept
{
    if (channels <= 0)
        return;

    if (cleanupDelta)
        copyDeltaDry (block, channels, numSamples);

    const float* input = block.getReadPointer (0);
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = input[i];
        const float mud = mudAmount.getNextValue();
        const float box = boxAmount.getNextValue();
        EqDetector::follow (broadbandEnv, x * x, cleanupTiming);
        const float level = EqDetector::levelDb (broadbandEnv);

        driveCleanupBand (mudDetector, mudEnv, mudGain, mud, x, level, 15.0f, cleanupTiming);
        driveCleanupBand (boxDetector, boxEnv, boxGain, box, x, level, 17.0f, cleanupTiming);
    }

    applyCleanupCut (mudBell, mudGain, mudHz, block, channels);
    applyCleanupCut (boxBell, boxGain, boxHz, block, channels);
}

void EqStage::copyDeltaDry (const juce::AudioBuffer<float>& block, int channels, int numSamples) noexcept
{
    const int count = std::min (numSamples, deltaDryCopy.getNumSamples());
    for (int ch = 0; ch < std::min (channels, deltaDryCopy.getNumChannels()); ++ch)
    {
        if (block.hasBeenCleared())
            juce::FloatVectorOperations::clear (deltaDryCopy.getWritePointer (ch), count);
        else
            juce::FloatVectorOperations::copy (deltaDryCopy.getWritePointer (ch), block.getReadPointer (ch), count);
    }
}

void EqStage::applyCleanupCut (EqBandFilter& bell, float gain, float hz, juce::AudioBuffer<float>& block, int channels) noexcept
{
    const float q = cleanupQ.load (std::memory_order_relaxed);
    const float cutDb = DecibelGain::fromGain (gain, -96.0f);

    if (cutDb < -0.1f)
    {
        bell.setCoefficients (makeToneCoeffs (Bell, hz, q, cutDb));
        bell.process (block, channels);
    }
    else
    {
        bell.setCoefficients (makeToneCoeffs (Bell, hz, q, 0.0f));
    }
}
