/*
 * Holds pointers to the parameter tree's atomic values, so that a reader loads the current value
 * directly while the tree keeps ownership. One list macro drives both the member declarations here
 * and the lookups in the constructor, so a name added to the list gets its slot and its lookup
 * together. The five band arrays stand outside that list and are filled by a separate loop.
 * Readers such as `CleanSettings::read` take the cache by const reference and load through its
 * slots.
 */
#pragma once

#include "parameters/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The 150 single parameters of the cache (besides its five band arrays), in the cache's field order.
// clang-format off
#define CORVANE_CACHED_PARAMETERS(X) \
    X (air) X (airHz) X (airQ) X (airType) \
    X (body) X (bodyHz) X (bodyQ) X (bodyType) \
    X (box) X (clarity) X (clarityHz) X (clarityQ) \
    X (clarityType) X (cleanAuditionDelta) X (cleanClickSensitivity) X (cleanClickWindowMs) \
    X (cleanDebreathAmount) X (cleanDebreathML) X (cleanDebreathSensitivity) X (cleanDenoiseAmount) \
    X (cleanDenoisePresence) X (cleanDenoiseSmoothMs) X (cleanDeroomAmount) X (cleanDeroomPresence) \
    X (cleanDeroomTailMs) X (cleanGateAmount) X (cleanGateAttackMs) X (cleanGateAuto) \
    X (cleanGateReleaseMs) X (cleanOn) X (cleanupQ) X (cleanupTune) \
    X (cleanupMudOffset) X (cleanupBoxOffset) X (deesserAmount) X (deesserDelta) \
    X (deesserFreqHz) X (deesserOn) X (deesserPlacement) X (deesserReleaseMs) \
    X (deesserSens) X (deesserWidth) X (dynMix) X (dynPeakFirst) \
    X (dynStyle) X (dynamicsOn) X (dynAutoGain) X (effectCharacterDrive) \
    X (effectCharacterMix) X (effectCharacterMonster) X (effectCharacterOn) X (effectCharacterPitch) \
    X (effectCharacterShift) X (effectCharacterSub) X (effectDelayDivision) X (effectDelayDuck) \
    X (effectDelayFeedback) X (effectDelayMix) X (effectDelayMode) X (effectDelayOn) \
    X (effectDelaySat) X (effectDelaySync) X (effectDelayTimeMs) X (effectDelayTone) \
    X (effectDelayWidth) X (effectHarmonyLevel1) X (effectHarmonyLevel2) X (effectHarmonyLevel3) \
    X (effectHarmonyMix) X (effectHarmonyOn) X (effectHarmonyScaleAware) X (effectHarmonyVoice1) \
    X (effectHarmonyVoice2) X (effectHarmonyVoice3) X (effectHarmonyWidth) X (effectOn) \
    X (effectReverbDuck) X (effectReverbMix) X (effectReverbMode) X (effectReverbOn) \
    X (effectReverbPredelay) X (effectReverbSat) X (effectReverbSize) X (effectReverbTone) \
    X (effectReverbWidth) X (eqCleanupDelta) X (eqColourBite) X (eqColourCharacter) \
    X (eqColourHoney) X (eqColourSilk) X (eqColourWarmth) X (eqMode) \
    X (eqOn) X (eqAutoGain) X (globalBypass) X (inputEnabled) \
    X (inputGainDb) X (inputHpfEnable) X (inputHpfHz) X (inputLpfEnable) \
    X (inputLpfHz) X (inputMono) X (inputPolarity) X (level) \
    X (levelAttackMs) X (levelRatio) X (levelReleaseMs) X (limiterCeilingDb) \
    X (limiterLookaheadMs) X (limiterOn) X (limiterReleaseMs) X (meterSource) \
    X (micPreAutoGain) X (micPreDrive) X (micPreMix) X (micPreMode) \
    X (micPreOn) X (micPreType) X (mode) X (mud) \
    X (outputGainDb) X (outputLoudness) X (outputOn) X (oversampling) \
    X (peak) X (peakAttackMs) X (peakRatio) X (peakReleaseMs) \
    X (tapeAutoGain) X (tapeMode) X (tapeOn) X (tapeSat) \
    X (tapePush) X (tapeTone) X (tapeBias) X (tapeBump) \
    X (tapeVibe) X (tapeWow) X (tuningAmount) X (tuningAttack) \
    X (tuningAutoRelease) X (tuningFormant) X (tuningHumanize) X (tuningKey) \
    X (tuningMode) X (tuningOn) X (tuningRange) X (tuningScale) \
    X (tuningSmoothing) X (voiceRange)
// clang-format on

/** Direct pointers to the raw (denormalised) values of 190 of the 200 parameters, so that the audio thread
    reads them without any lookup by name. Filled once from the parameter tree; the tree outlives the cache.
    A slot whose identifier the tree lacks stays null. */
struct RawParamCache
{
    // Sizes the band arrays and bounds the constructor's loop, so both follow ParameterIds when
    // the number of bands changes.
    static constexpr int numBands = ParameterIds::numBands;
    using BandSlots = std::array<std::atomic<float>*, numBands>;

    // Looks every slot up once and never again, so the parameters must already be in the tree at
    // this point; one added later would leave its slot null. The helpers in RawParamReading.h
    // dereference a slot without a null test, so a slot must have been found before it is read
    // through them.
    explicit RawParamCache (juce::AudioProcessorValueTreeState& state);

// Turns each list entry into a member, for example X (air) into `std::atomic<float>* air =
// nullptr;`. This helper is undefined right after use, while the list macro stays defined because
// the constructor expands it again with a different X.
#define CORVANE_DECLARE_SLOT(name) std::atomic<float>* name = nullptr;
    CORVANE_CACHED_PARAMETERS (CORVANE_DECLARE_SLOT)
#undef CORVANE_DECLARE_SLOT

    // The parametric EQ bands, band 1 at index 0.
    BandSlots peqFreq {}, peqGain {}, peqOn {}, peqQ {}, peqType {};
};
