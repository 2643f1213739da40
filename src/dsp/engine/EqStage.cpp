/*
 * Runs the EQ over a block in place: tone and parametric bands first, then colour, then cleanup,
 * and last it publishes what the dynamic bands did. The setters do no filtering; they set ramp
 * targets and store settings or flags, which process picks up at the next block. Ramps of the tone
 * and parametric gains advance by a whole block at a time, so those filters get one set of
 * coefficients per block, taken from the ramp's value at its end. prepare has to come first, since
 * it sizes the filters and sets the block size without which process leaves the audio alone.
 */
#include "dsp/engine/EqStage.h"

#include "dsp/common/Clamp01.h"
#include "dsp/common/DecibelGain.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/PageTouch.h"
#include "dsp/common/RampTarget.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float bandAudibleDb = 0.1f; // tone bands and faded-out parametric bands within this of 0 dB do not run

bool anySmoothing (const auto& ramps) noexcept
{
    return std::any_of (ramps.begin(), ramps.end(), [] (const auto& r)
                        { return r.isSmoothing(); });
}

// Jumps each ramp to its value at the end of the block. At 48 kHz a 20 ms ramp lasts 960 samples,
// so with blocks of 480 it arrives in two steps.
void advance (auto& ramps, int numSamples) noexcept
{
    for (auto& r : ramps)
        r.skip (numSamples);
}

// With restartFromZero the old target is dropped as well, so the ramp rests at 0 until a setter
// gives it a new one.
void resetRampLength (juce::SmoothedValue<float>& ramp, double sampleRate, double seconds, bool restartFromZero)
{
    ramp.reset (sampleRate, seconds); // jumps to the target
    if (restartFromZero)
        ramp.setCurrentAndTargetValue (0.0f);
}
} // namespace

void EqStage::prepare (const juce::dsp::ProcessSpec& processSpec)
{
    sampleRate = processSpec.sampleRate;
    maxBlockSize = (int) processSpec.maximumBlockSize;
    numChannels = (int) processSpec.numChannels;

    for (auto& ramp : toneGainDb)
        resetRampLength (ramp, sampleRate, 0.02, false);
    for (auto& ramp : peqGainDb)
        resetRampLength (ramp, sampleRate, 0.02, true);
    for (auto* ramp : { &mudAmount, &boxAmount })
        resetRampLength (*ramp, sampleRate, 0.05, false);
    for (auto& ramp : colourAmount)
        resetRampLength (ramp, sampleRate, 0.12, true);

    const auto flatPeq = makeToneCoeffs (Bell, 1000.0f, 1.0f, 0.0f);
    for (auto& filter : peqFilters)
        filter.prepare (numChannels, flatPeq);
    // The filters hold a flat bell at this point; the flag makes the next block load the stored
    // bands even if no gain is moving.
    peqDirty = true;

    for (int band = 0; band < numColourBands; ++band)
    {
        colourFilters[(size_t) band].prepare (numChannels, colourBandCoeffs (band, 0.0f));
        // The detector listens a little wider than its band: a band Q of 1 gives 0.8, and a Q of
        // 0.5 gives 0.4, raised to 0.45.
        const auto detectorQ = std::clamp (0.8f * colourBandQ[(size_t) band], 0.45f, 1.8f);
        colourDetectors[(size_t) band].prepare (1, detectorCoeffs (colourBandHz[(size_t) band], detectorQ));
    }

    // Placeholders only. Preparing a filter overwrites its coefficients, so the updates at the end
    // of this function must stay after these loops.
    const auto identity = CookbookBiquad::identity();
    for (auto& filter : toneFilters)
        filter.prepare (numChannels, identity);
    for (auto* filter : { &mudBell, &boxBell })
        filter->prepare (numChannels, identity);
    for (auto* filter : { &mudDetector, &boxDetector })
        filter->prepare (1, identity);

    // Reallocates only when the shape changes; the contents are cleared either way.
    if (deltaDryCopy.getNumChannels() != numChannels || deltaDryCopy.getNumSamples() != 4 * maxBlockSize)
        deltaDryCopy.setSize (numChannels, 4 * maxBlockSize);
    deltaDryCopy.clear();
    PageTouch::touchChannels (deltaDryCopy);

    // In the order of Timing: attack, release, gain glide. Cleanup has the shorter time in all
    // three.
    colourTiming = { OnePole::decay (0.045, sampleRate), OnePole::decay (0.32, sampleRate), OnePole::decay (0.14, sampleRate) };
    cleanupTiming = { OnePole::decay (0.010, sampleRate), OnePole::decay (0.085, sampleRate), OnePole::decay (0.025, sampleRate) };

    autoCapture.prepare (sampleRate);

    updateToneEqCoeffs();
    updateDynamicCleanupCoeffs();
}

void EqStage::process (juce::AudioBuffer<float>& block) noexcept
{
    // Comes before the enabled check and before any filter, so the capture is handed the
    // unprocessed block even while the EQ is off.
    captureToRingBuffer (block);

    // The ramps stand still on this path, so a glide under way resumes where it stopped once the
    // stage is enabled.
    if (! enabled || maxBlockSize <= 0)
    {
        publishReadings();
        return;
    }

    // Filters hold state only for the prepared channels; further channels of the block pass
    // through the tone and parametric bands untouched.
    const int channels = std::min (block.getNumChannels(), numChannels);
    const int numSamples = block.getNumSamples();

    // Asked before advancing: a ramp that ends within this block no longer reports smoothing
    // afterwards, and its final gain would never reach the filters.
    const bool toneMoving = anySmoothing (toneGainDb);
    advance (toneGainDb, numSamples);
    if (toneMoving || toneHz != toneHzInUse || toneQ != toneQInUse || toneType != toneTypeInUse)
        updateToneEqCoeffs();

    updateCleanupCentresIfMoved();

    processToneAndPeq (block, channels, numSamples);

    if (channels > 0 && numSamples > 0 && colourActive())
        processColour (block, channels, numSamples);

    if (cleanupMode)
        processCleanup (block, channels, numSamples);

    publishReadings();
}

// Called on both paths of process, so the cuts and boosts read 0 while the stage is off instead of
// keeping their last values. A cut is never shown above 0 dB nor a boost below it: a colour gain
// of 0.9 reads 0.
void EqStage::publishReadings() noexcept
{
    const bool running = enabled && maxBlockSize > 0;
    const bool cutting = running && cleanupMode;
    const bool colouring = running && colourActive();

    EqStageReadings::Values values;
    values.mudBaseHz = mudBaseHz;
    values.boxBaseHz = boxBaseHz;
    values.mudCutDb = cutting ? std::min (0.0f, DecibelGain::fromGain (mudGain, -96.0f)) : 0.0f;
    values.boxCutDb = cutting ? std::min (0.0f, DecibelGain::fromGain (boxGain, -96.0f)) : 0.0f;
    for (size_t band = 0; band < (size_t) numColourBands; ++band)
    {
        const float gain = colourGain[band];
        values.colourBoostDb[band] = colouring && gain > 1.0f ? DecibelGain::fromGain (gain) : 0.0f;
        values.colourLiveDb = std::max (values.colourLiveDb, values.colourBoostDb[band]);
    }
    readings.store (values);
}

void EqStage::setToneParams (float body, float clarity, float air) noexcept
{
    const float amounts[] = { body, clarity, air };
    // An amount of 0.5 becomes +6 dB and -0.25 becomes -3 dB. The order of amounts is the band
    // order, and the ramps must not outnumber its entries.
    for (size_t band = 0; band < toneGainDb.size(); ++band)
        setRampTarget (toneGainDb[band], amounts[band] * 12.0f);
}

void EqStage::setDynamicCleanupParams (float mud, float box, float q) noexcept
{
    setRampTarget (mudAmount, clamp01 (mud));
    setRampTarget (boxAmount, clamp01 (box));

    const float newQ = std::clamp (q, 0.4f, 3.5f);
    // Compared with the stored Q, not the last one asked for, so small steps add up: from 1.0, a
    // request for 1.0006 is ignored and 1.0012 is taken.
    if (std::abs (newQ - cleanupQ.load (std::memory_order_relaxed)) > 0.001f)
    {
        cleanupQ.store (newQ, std::memory_order_relaxed);
        cleanupQChanged = true;
    }
}

void EqStage::setColourParams (float warmth, float honey, float bite, float silk, int character) noexcept
{
    const float amounts[] = { warmth, honey, bite, silk };
    for (size_t band = 0; band < colourAmount.size(); ++band)
        setRampTarget (colourAmount[band], clamp01 (amounts[band]));
    colourDirty = character > 0;
}

// The index must be a valid band, as it is used unchecked. Clamping the type to 0..4 comes before
// the cast to PeqType.
void EqStage::setPeqBand (int index, bool on, float freqHz, float gainDb, float q, int type) noexcept
{
    PeqBand wanted { on, std::clamp (freqHz, 20.0f, 20000.0f), std::clamp (gainDb, -18.0f, 18.0f), std::clamp (q, 0.1f, 10.0f),
                     (PeqType) std::clamp (type, 0, 4) };
    auto& band = peqBands[(size_t) index];

    if (wanted.on != band.on || wanted.type != band.type || std::abs (wanted.freqHz - band.freqHz) > 0.1f
        || std::abs (wanted.gainDb - band.gainDb) > 0.01f || std::abs (wanted.q - band.q) > 0.001f)
    {
        band = wanted;
        peqDirty = true;
    }

    // Outside the test above, so even a gain change too small to replace the record is handed to
    // the ramp. Switching off aims at 0 dB.
    setRampTarget (peqGainDb[(size_t) index], wanted.on ? wanted.gainDb : 0.0f);
}

void EqStage::setCustomCentres (float newMudHz, float newBoxHz) noexcept
{
    newMudHz = std::clamp (newMudHz, 120.0f, 430.0f);
    newBoxHz = std::clamp (newBoxHz, 520.0f, 1250.0f);

    // Skips the recalculation for moves within 0.5 Hz, such as 250 to 250.4, but the first call
    // gets through because the flag is still off.
    if (customCentresOn.load() && std::abs (newMudHz - customMudHz.load()) <= 0.5f && std::abs (newBoxHz - customBoxHz.load()) <= 0.5f)
        return;

    customMudHz.store (newMudHz);
    customBoxHz.store (newBoxHz);
    customCentresOn.store (true); // after the centres, so that the audio thread never pairs the flag with old ones
    cleanupRecalcPending.store (true);
}

// Reads the gains where the ramps stand, so process advances them first. The copies kept below are
// what process compares to notice a changed frequency, Q or type.
void EqStage::updateToneEqCoeffs() noexcept
{
    for (size_t band = 0; band < toneFilters.size(); ++band)
        toneFilters[band].setCoefficients (makeToneCoeffs (toneType[band], toneHz[band], toneQ[band], toneGainDb[band].getCurrentValue()));

    toneHzInUse = toneHz;
    toneQInUse = toneQ;
    toneTypeInUse = toneType;
}

void EqStage::processToneAndPeq (juce::AudioBuffer<float>& block, int channels, int numSamples) noexcept
{
    const bool moving = anySmoothing (peqGainDb);
    advance (peqGainDb, numSamples);

    if (moving || peqDirty)
    {
        for (size_t band = 0; band < peqFilters.size(); ++band)
        {
            const auto& record = peqBands[band];
            peqFilters[band].setCoefficients (makeToneCoeffs (record.type, record.freqHz, record.q, peqGainDb[band].getCurrentValue()));
        }
        peqDirty = false;
    }

    // Room for every band, so nothing is allocated here; only the first count entries are handed
    // on, tone bands before parametric ones.
    std::array<EqBandFilter*, numToneBands + numPeqBands> running {};
    size_t count = 0;

    for (size_t band = 0; band < toneFilters.size(); ++band)
        if (std::abs (toneGainDb[band].getCurrentValue()) > bandAudibleDb)
            running[count++] = &toneFilters[band];

    // A band that is switched off fades out with its gain; a cut, whose shape ignores the gain, stops at once.
    for (size_t band = 0; band < peqFilters.size(); ++band)
        if (peqBands[band].on || std::abs (peqGainDb[band].getCurrentValue()) >= bandAudibleDb)
            running[count++] = &peqFilters[band];

    EqBandFilter::processInTurn ({ running.data(), count }, block, channels);
}
