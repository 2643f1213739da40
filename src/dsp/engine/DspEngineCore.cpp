/*
 * Takes one block through a vocal chain in place: mic pre, EQ, dynamics with the de-esser before
 * or after them, and tape last. The switched stages share one dry buffer and one fade coefficient,
 * so they run strictly one after another. Around the detectors the voice is brought back towards
 * its level before the EQ, and that gain is divided out again after the dynamics. Two listening
 * modes, the EQ cleanup delta and the de-esser delta, end the block early. prepare must have run
 * first, because it sizes the dry buffer and sets the rates that the level followers use.
 */
#include "dsp/engine/DspEngineCore.h"

#include "dsp/common/Levels.h"
#include "dsp/common/OnePole.h"
#include "dsp/common/PageTouch.h"
#include "dsp/common/StageSwitch.h"

#include <cmath>

namespace
{
constexpr float eqCleanupDeltaGain = 0.25118864f; // -12 dB
} // namespace

DspEngineCore::DspEngineCore() = default;

void DspEngineCore::prepare (const juce::dsp::ProcessSpec& chainSpec, const juce::dsp::ProcessSpec& baseSpec)
{
    // The worker reads the Vocal Suite's set-up: it must be stopped before anything is rebuilt.
    vocoderShifter.stopWorker();

    const double chainRate = chainSpec.sampleRate;
    const double baseRate = baseSpec.sampleRate;

    micPreSampleRate = chainRate;
    micPreLevelMatch.prepare (chainRate, 9.0f, 9.0f);
    dynMakeup = {};
    dynAppliedGain = 1.0f;
    eqLevelMatch.prepare (chainRate, 9.0f, 24.0f);
    harmonyLevelMatch.prepare (baseRate, 6.0f, 18.0f);
    characterLevelMatch.prepare (baseRate, 9.0f, 18.0f);

    tapeLevelMatch.smoothingSeconds = (double) 0.9f;
    tapeLevelMatch.attackSeconds = 0.5;
    tapeLevelMatch.releaseSeconds = 2.5;
    tapeLevelMatch.prepare (chainRate, 6.0f, 12.0f);

    crossfadeDryBuffer.setSize ((int) chainSpec.numChannels, 4 * (int) chainSpec.maximumBlockSize);
    PageTouch::touchChannels (crossfadeDryBuffer);

    stageFadeCoeff = StageSwitch::fadeCoefficient (chainRate);
    micPreFade = dynamicsFade = eqFade = deesserFade = 0.0f;

    micPreChannels = {};
    // Fixed seeds, a different one for each channel, put the noise states back to the same start
    // at each preparation.
    micPreNoiseStates = { 2447445413u, 3266489909u };

    deesser.prepare (chainSpec);
    dynSampleRate = chainRate;
    dynamics.prepare (chainSpec);
    eqStage.prepare (chainSpec);
    prepareTape (chainRate);

    prepareEffects (baseSpec);
}

void DspEngineCore::setUpForMode (bool live) noexcept
{
    // The flag is stored here as well as used, since other parts of the chain read it to tell LIVE
    // from POST.
    liveChain = live;

    proGate.lookahead = live ? 0 : proGate.maxLookahead;
    // The index restarts together with the emptied buffer, so nothing written under the other
    // mode's lookahead is heard after the change.
    proGate.writeIndex = 0;
    proGate.delayBuffer.clear(); // a no-op when it is already marked clear

    deesser.useLookahead (! live);
}

void DspEngineCore::process (juce::AudioBuffer<float>& block) noexcept
{
    StageSwitch::run (
        block, crossfadeDryBuffer, micPre.on, micPreFade, stageFadeCoeff,
        [this] (juce::AudioBuffer<float>& b)
        { processMicPre (b); },
        [this]
        { micPreLevelMatch.resetState(); });

    // Reads the fade as the previous block left it, so the EQ stays active after eqOn goes false
    // until its fade has run out.
    const bool eqActive = eqFade > StageSwitch::fullyOff || eqOn;
    // The level match follows the EQ's output, its dry share in the fade too: switched off, it glides back beside it.
    const bool eqMatchRuns = eqLevelMatch.runsWith (eqActive);
    if (eqActive)
    {
        // True just on the block that turns the stage on, because enabled is set right below; the
        // cleanup is then marked for recalculation once per switch-on.
        if (! eqStage.enabled)
            eqStage.cleanupRecalcPending = true;
        eqStage.enabled = true;
        // Must come before the EQ runs, since the EQ overwrites the block and its input level
        // would be lost.
        measureEqInput (block);
    }
    else
    {
        eqStage.enabled = false;
        eqStage.captureToRingBuffer (block); // EQ AUTO hears the voice while the EQ is off
    }

    StageSwitch::run (
        block, crossfadeDryBuffer, eqOn, eqFade, stageFadeCoeff,
        [this] (juce::AudioBuffer<float>& b)
        { eqStage.process (b); },
        [] {});

    // Leaves before the level match, dynamics and tape, so the difference is heard without their
    // gain or colour.
    if (eqCleanupDeltaListen)
    {
        outputEqCleanupDelta (block);
        return;
    }

    if (eqMatchRuns)
        eqLevelMatch.matchOutput (block, eqAutoGainOn && eqOn);

    // Needs to come before the hold is chosen, because the condition below reads deesser.running.
    updateDeEsserRunning();

    const bool dynamicsActive = dynamicsOn && (dynPeakActive || dynLevelActive);
    float holdGain = 1.0f;
    // With a detector running the hold stays on the block until releaseEqLevelHold; otherwise it
    // is applied and undone at once, and the follower keeps moving either way.
    if (StageSwitch::runs (dynamicsActive, dynamicsFade) || (deesserPlacement == 0 && deesser.running))
        holdGain = holdEqOutputLevel (block);
    else
        holdAndReleaseEqOutputLevel (block);

    // True means the de-esser's delta is the output of this block, so dynamics and tape are
    // skipped.
    if (deesserPlacement == 0 && runDeEsser (block))
        return;

    StageSwitch::run (
        block, crossfadeDryBuffer, dynamicsActive, dynamicsFade, stageFadeCoeff,
        [this] (juce::AudioBuffer<float>& b)
        { processDynamics (b); },
        [this]
        {
            // Makeup, applied gain and readings go back to neutral together, so no gain from an
            // earlier passage is carried into the next switch-on.
            dynMakeup = {};
            dynAppliedGain = 1.0f;
            dynReadings = { 0.0f, 0.0f, -100.0f, 0.0f };
        });

    releaseEqLevelHold (block, holdGain);

    if (deesserPlacement == 1 && runDeEsser (block))
        return;

    runTape (block);
}

void DspEngineCore::measureEqInput (const juce::AudioBuffer<float>& eqInput) noexcept
{
    // The level matcher wants the mean square in double, the level hold the RMS in float: one pass gives both.
    const auto squares = Levels::sumsOfSquares (eqInput);
    const int numChannels = eqInput.getNumChannels(), numSamples = eqInput.getNumSamples();
    eqLevelMatch.takeReferencePower (Levels::meanSquareOf (squares.wide, numChannels, numSamples));

    // The 0.1 s smoothing matches the one in followEqOutputLevel, so the ratio of the two RMS
    // values compares levels followed at the same speed.
    const float a = OnePole::blockDecay (numSamples, 0.1, dynSampleRate);
    eqInputRms = a * eqInputRms + (1.0f - a) * Levels::rmsOf (squares.narrow, numChannels, numSamples);
}

float DspEngineCore::holdEqOutputLevel (juce::AudioBuffer<float>& eqOutput) noexcept
{
    const float holdGain = followEqOutputLevel (eqOutput);
    // The exact comparison works because followEqOutputLevel returns a literal 1 whenever there is
    // nothing to apply.
    if (holdGain != 1.0f)
        eqOutput.applyGain (holdGain);
    return holdGain;
}

void DspEngineCore::holdAndReleaseEqOutputLevel (juce::AudioBuffer<float>& eqOutput) noexcept
{
    const float holdGain = followEqOutputLevel (eqOutput);
    if (holdGain == 1.0f)
        return;

    // Each sample times the hold and then times its release, rounded after each as the two passes round.
    const float release = 1.0f / holdGain;
    const int numSamples = eqOutput.getNumSamples();
    for (int ch = 0; ch < eqOutput.getNumChannels(); ++ch)
    {
        float* const samples = eqOutput.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = samples[i] * holdGain * release;
    }
}

float DspEngineCore::followEqOutputLevel (const juce::AudioBuffer<float>& eqOutput) noexcept
{
    if (! eqStage.enabled)
        return 1.0f;

    const int numSamples = eqOutput.getNumSamples();
    const float a = OnePole::blockDecay (numSamples, 0.1, dynSampleRate);
    eqOutputRms = a * eqOutputRms + (1.0f - a) * Levels::rms<float> (eqOutput);

    // Near silence the ratio would be meaningless or divide by zero, so the hold keeps its last
    // value and resumes from there when the voice returns.
    if (eqOutputRms <= 1.0e-6f || eqInputRms <= 1.0e-6f)
        return 1.0f;

    // An EQ that lifts the RMS from 0.1 to 0.2 gives 0.5; a lift to 0.4 would give 0.25 and is
    // limited to 0.5. The smoothed hold starts at 1 and so stays within 0.5 to 2, which keeps its
    // reciprocal finite.
    const float ratio = juce::jlimit (0.5f, 2.0f, eqInputRms / eqOutputRms);
    const float b = OnePole::blockDecay (numSamples, 0.25, dynSampleRate);
    eqLevelHold = b * eqLevelHold + (1.0f - b) * ratio;

    // Within 0.5 percent of unity no gain is applied. releaseEqLevelHold uses the same threshold,
    // so a gain that was applied is also undone; change both together.
    if (eqOutput.getNumChannels() <= 0 || std::abs (eqLevelHold - 1.0f) <= 0.005f || eqOutput.hasBeenCleared())
        return 1.0f;
    return eqLevelHold;
}

void DspEngineCore::releaseEqLevelHold (juce::AudioBuffer<float>& block, float holdGain) noexcept
{
    // Undoes the hold after the dynamics: a hold of 0.5 is released with a gain of 2.
    if (std::abs (holdGain - 1.0f) > 0.005f && block.getNumChannels() > 0 && ! block.hasBeenCleared())
        block.applyGain (1.0f / holdGain);
}

void DspEngineCore::outputEqCleanupDelta (juce::AudioBuffer<float>& block) noexcept
{
    // Without a cleanup delta to play the output is silence, not the unprocessed voice.
    if (! (eqStage.enabled && eqStage.cleanupMode && eqStage.cleanupDelta))
    {
        block.clear();
        return;
    }

    const auto& dry = eqStage.deltaDryCopy;
    const int numSamples = std::min (block.getNumSamples(), dry.getNumSamples());

    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        float* processed = block.getWritePointer (ch);
        if (ch >= dry.getNumChannels())
        {
            juce::FloatVectorOperations::clear (processed, block.getNumSamples());
            continue;
        }

        // Dry minus processed leaves what the cleanup took out: 0.5 dry and 0.3 processed give
        // 0.2, or about 0.05 after the 12 dB cut.
        juce::FloatVectorOperations::subtract (processed, dry.getReadPointer (ch), processed, numSamples);
        juce::FloatVectorOperations::multiply (processed, eqCleanupDeltaGain, numSamples);
        // Samples beyond the end of the dry copy have nothing to be compared with, so they are
        // silenced.
        juce::FloatVectorOperations::clear (processed + numSamples, block.getNumSamples() - numSamples);
    }
}

void DspEngineCore::updateDeEsserRunning() noexcept
{
    deesser.running = deesserFade > StageSwitch::fullyOff || deesserOn;
}

void DspEngineCore::publishDeEsserReadings() noexcept
{
    deesserDisplay.store (deesser.reductionReading, deesser.activityReading, deesser.frequencyReading);
}

bool DspEngineCore::runDeEsser (juce::AudioBuffer<float>& block) noexcept
{
    StageSwitch::run (
        block, crossfadeDryBuffer, deesserOn, deesserFade, stageFadeCoeff,
        [this] (juce::AudioBuffer<float>& b)
        { deesser.process (b); },
        [] {});

    // Follows the switch and not the fade, so the rest of the chain runs again as soon as the
    // de-esser is switched off.
    return deesserOn && deesser.listenDelta;
}

void DspEngineCore::runTape (juce::AudioBuffer<float>& block) noexcept
{
    // The level match works on the whole block, the tape's dry share too: switched off, it glides back beside the
    // tape's own fade and after it.
    const bool tapeRuns = tape.on || tapeMix > StageSwitch::fullyOff;
    if (! tapeLevelMatch.runsWith (tapeRuns))
        return;

    if (tapeRuns)
    {
        // The reference is taken before processTape, which writes its result over the same block.
        tapeLevelMatch.measureReference (block);
        processTape (block);
    }
    tapeLevelMatch.matchOutput (block, tape.autoGainOn && tape.on);
}
