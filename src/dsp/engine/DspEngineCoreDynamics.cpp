// The chain core's Dynamics step: the two-stage compressor, then the automatic makeup gain.

#include "dsp/common/Clamp01.h"
#include "dsp/common/DecibelGain.h"
#include "dsp/engine/DspEngineCore.h"
#include "dsp/engine/DynamicsMakeup.h"

// Keeps the chain's own copies beside those of the processor: process reads the two stage switches
// to decide whether the dynamics run, and processDynamics hands the mix to the makeup.
void DspEngineCore::setDynamicsParams (int style, bool peakActive, bool levelActive, float peakAmount, float levelAmount,
                                       float mix, float peakRatio, float levelRatio, float peakAttackMs,
                                       float peakReleaseMs, float levelAttackMs, float levelReleaseMs,
                                       bool peakFirst) noexcept
{
    dynStyle = style;
    dynPeakActive = peakActive;
    dynLevelActive = levelActive;
    // Just the stored copies are clamped here, so 1.2 is kept as 1; the processor is given the
    // values as they came in.
    dynPeakAmount = clamp01 (peakAmount);
    dynLevelAmount = clamp01 (levelAmount);
    dynMix = clamp01 (mix);

    dynamics.setStyle (style);
    dynamics.setStageSwitches (peakActive, levelActive, peakFirst);
    dynamics.setPeakAmount (peakAmount);
    dynamics.setLevelAmount (levelAmount);
    dynamics.setPeakRatio (peakRatio);
    dynamics.setLevelRatio (levelRatio);
    dynamics.setMix (mix);
    dynamics.setPeakTimes (peakAttackMs, peakReleaseMs);
    dynamics.setLevelTimes (levelAttackMs, levelReleaseMs);
}

void DspEngineCore::processDynamics (juce::AudioBuffer<float>& block) noexcept
{
    // Has to run first, since the makeup below works from the average reduction and input level it
    // leaves behind.
    dynamics.process (block);

    DynamicsMakeup::Inputs makeup;
    makeup.autoGainOn = dynAutoGainOn;
    makeup.averageReductionDb = dynamics.averageGainReductionDb;
    makeup.inputDb = dynamics.readings[VocalDynamicsProcessor::inputLevel];
    makeup.mix = dynMix;
    makeup.sampleRate = dynSampleRate;
    dynMakeup = DynamicsMakeup::advance (dynMakeup, makeup, block.getNumSamples());
    // Ramps from the gain the last block ended on, so a new makeup value does not step at the
    // block edge.
    dynAppliedGain = DynamicsMakeup::applyRamp (block, dynAppliedGain, DecibelGain::toGain (dynMakeup.makeupDb));

    dynReadings = dynamics.readings;
}
