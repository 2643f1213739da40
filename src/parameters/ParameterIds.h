/*
 * Defines the identifier strings by which the host parameters are created and looked up. A local
 * macro turns each single parameter into a constant whose text equals its name, 160 in all. The
 * parametric EQ's other 40 come from five prefixes and eight band numbers, joined at run time by a
 * helper. The layout places those band parameters between the EQ and the de-esser, although their
 * prefixes stand last here. Because saved states and host automation refer to these texts, a name
 * that has been in use must stay as it is.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The identifiers of the plug-in's 200 host parameters, in the order of the layout. Everything that names a
    parameter (the layout, the raw cache, the listeners, the editor's attachments, the tests) uses these constants, so
    a mistyped identifier does not compile. The text of every constant is its own name. */
namespace ParameterIds
{
// The # operator makes the string from the argument itself, so the constant and its text cannot
// drift apart: mode becomes a constant named mode that holds "mode". Renaming a constant therefore
// also renames the parameter for the host, and values stored under the old text no longer find it.
// The macro supplies the semicolon, which is why the rows below have none, and inline lets many
// source files include the header and share one definition. It is undefined after the last row so
// that it does not reach the including files.
#define CORVANE_PARAMETER_ID(name) inline constexpr const char* name = #name;

// Global
CORVANE_PARAMETER_ID (globalBypass)
CORVANE_PARAMETER_ID (mode)
CORVANE_PARAMETER_ID (oversampling)
CORVANE_PARAMETER_ID (meterSource)
CORVANE_PARAMETER_ID (analyzerSource)
CORVANE_PARAMETER_ID (analyzerHold)

// Input
CORVANE_PARAMETER_ID (inputGainDb)
CORVANE_PARAMETER_ID (outputGainDb)
CORVANE_PARAMETER_ID (inputEnabled)
CORVANE_PARAMETER_ID (inputMono)
CORVANE_PARAMETER_ID (inputPolarity)
CORVANE_PARAMETER_ID (inputHpfEnable)
CORVANE_PARAMETER_ID (inputHpfHz)
CORVANE_PARAMETER_ID (inputLpfEnable)
CORVANE_PARAMETER_ID (inputLpfHz)

// Clean
CORVANE_PARAMETER_ID (cleanOn)
CORVANE_PARAMETER_ID (cleanGateAmount)
CORVANE_PARAMETER_ID (cleanGateAttackMs)
CORVANE_PARAMETER_ID (cleanGateReleaseMs)
CORVANE_PARAMETER_ID (cleanGateAuto)
CORVANE_PARAMETER_ID (cleanDeroomAmount)
CORVANE_PARAMETER_ID (cleanDeroomTailMs)
CORVANE_PARAMETER_ID (cleanDeroomPresence)
CORVANE_PARAMETER_ID (cleanDenoiseAmount)
CORVANE_PARAMETER_ID (cleanDenoiseSmoothMs)
CORVANE_PARAMETER_ID (cleanDenoisePresence)
CORVANE_PARAMETER_ID (cleanClickSensitivity)
CORVANE_PARAMETER_ID (cleanClickWindowMs)
CORVANE_PARAMETER_ID (cleanDebreathAmount)
CORVANE_PARAMETER_ID (cleanDebreathSensitivity)
CORVANE_PARAMETER_ID (cleanDebreathML)
CORVANE_PARAMETER_ID (cleanModeView)
CORVANE_PARAMETER_ID (cleanAuditionDelta)

// Mic pre
CORVANE_PARAMETER_ID (micPreOn)
CORVANE_PARAMETER_ID (micPreAutoGain)
CORVANE_PARAMETER_ID (micPreType)
CORVANE_PARAMETER_ID (micPreDrive)
CORVANE_PARAMETER_ID (micPreMode)
CORVANE_PARAMETER_ID (micPreMix)

// EQ
CORVANE_PARAMETER_ID (eqOn)
CORVANE_PARAMETER_ID (eqAutoGain)
CORVANE_PARAMETER_ID (eqMode)
CORVANE_PARAMETER_ID (voiceRange)
CORVANE_PARAMETER_ID (cleanupTune)
CORVANE_PARAMETER_ID (cleanupMudOffset)
CORVANE_PARAMETER_ID (cleanupBoxOffset)
CORVANE_PARAMETER_ID (cleanupQ)
CORVANE_PARAMETER_ID (mud)
CORVANE_PARAMETER_ID (box)
CORVANE_PARAMETER_ID (eqColourWarmth)
CORVANE_PARAMETER_ID (eqColourHoney)
CORVANE_PARAMETER_ID (eqColourBite)
CORVANE_PARAMETER_ID (eqColourSilk)
CORVANE_PARAMETER_ID (eqColourCharacter)
CORVANE_PARAMETER_ID (body)
CORVANE_PARAMETER_ID (clarity)
CORVANE_PARAMETER_ID (air)
CORVANE_PARAMETER_ID (bodyHz)
CORVANE_PARAMETER_ID (clarityHz)
CORVANE_PARAMETER_ID (airHz)
CORVANE_PARAMETER_ID (bodyQ)
CORVANE_PARAMETER_ID (clarityQ)
CORVANE_PARAMETER_ID (airQ)
CORVANE_PARAMETER_ID (bodyType)
CORVANE_PARAMETER_ID (clarityType)
CORVANE_PARAMETER_ID (airType)
CORVANE_PARAMETER_ID (eqCleanupDelta)

// De-esser
CORVANE_PARAMETER_ID (deesserOn)
CORVANE_PARAMETER_ID (deesserAmount)
CORVANE_PARAMETER_ID (deesserFreqHz)
CORVANE_PARAMETER_ID (deesserPlacement)
CORVANE_PARAMETER_ID (deesserWidth)
CORVANE_PARAMETER_ID (deesserSens)
CORVANE_PARAMETER_ID (deesserReleaseMs)
CORVANE_PARAMETER_ID (deesserDelta)
CORVANE_PARAMETER_ID (deesserAdvOpen)

// Dynamics
CORVANE_PARAMETER_ID (dynamicsOn)
CORVANE_PARAMETER_ID (dynAutoGain)
CORVANE_PARAMETER_ID (dynStyle)
CORVANE_PARAMETER_ID (dynAdvOpen)
CORVANE_PARAMETER_ID (dynPeakFirst)
CORVANE_PARAMETER_ID (peak)
CORVANE_PARAMETER_ID (peakRatio)
CORVANE_PARAMETER_ID (peakAttackMs)
CORVANE_PARAMETER_ID (peakReleaseMs)
CORVANE_PARAMETER_ID (level)
CORVANE_PARAMETER_ID (levelRatio)
CORVANE_PARAMETER_ID (levelAttackMs)
CORVANE_PARAMETER_ID (levelReleaseMs)
CORVANE_PARAMETER_ID (dynMix)

// Tape
CORVANE_PARAMETER_ID (tapeOn)
CORVANE_PARAMETER_ID (tapeAutoGain)
CORVANE_PARAMETER_ID (tapeMode)
CORVANE_PARAMETER_ID (tapeAdvOpen)
CORVANE_PARAMETER_ID (tapeSat)
CORVANE_PARAMETER_ID (tapePush)
CORVANE_PARAMETER_ID (tapeTone)
CORVANE_PARAMETER_ID (tapeBias)
CORVANE_PARAMETER_ID (tapeBump)
CORVANE_PARAMETER_ID (tapeVibe)
CORVANE_PARAMETER_ID (tapeWow)

// Tuning
CORVANE_PARAMETER_ID (tuningOn)
CORVANE_PARAMETER_ID (tuningMode)
CORVANE_PARAMETER_ID (tuningKey)
CORVANE_PARAMETER_ID (tuningScale)
CORVANE_PARAMETER_ID (tuningAmount)
CORVANE_PARAMETER_ID (tuningAttack)
CORVANE_PARAMETER_ID (tuningSmoothing)
CORVANE_PARAMETER_ID (tuningHumanize)
CORVANE_PARAMETER_ID (tuningFormant)
CORVANE_PARAMETER_ID (tuningRange)
CORVANE_PARAMETER_ID (tuningAutoRelease)
CORVANE_PARAMETER_ID (tuningStyle)

// Vocal Suite effects
CORVANE_PARAMETER_ID (effectOn)
CORVANE_PARAMETER_ID (effectType)
CORVANE_PARAMETER_ID (effectHarmonyOn)
CORVANE_PARAMETER_ID (effectHarmonyVoice1)
CORVANE_PARAMETER_ID (effectHarmonyVoice2)
CORVANE_PARAMETER_ID (effectHarmonyVoice3)
CORVANE_PARAMETER_ID (effectHarmonyLevel1)
CORVANE_PARAMETER_ID (effectHarmonyLevel2)
CORVANE_PARAMETER_ID (effectHarmonyLevel3)
CORVANE_PARAMETER_ID (effectHarmonyScaleAware)
CORVANE_PARAMETER_ID (effectHarmonyMix)
CORVANE_PARAMETER_ID (effectHarmonyWidth)
CORVANE_PARAMETER_ID (effectCharacterOn)
CORVANE_PARAMETER_ID (effectCharacterShift)
CORVANE_PARAMETER_ID (effectCharacterPitch)
CORVANE_PARAMETER_ID (effectCharacterSub)
CORVANE_PARAMETER_ID (effectCharacterDrive)
CORVANE_PARAMETER_ID (effectCharacterMonster)
CORVANE_PARAMETER_ID (effectCharacterMix)
CORVANE_PARAMETER_ID (effectDelayOn)
CORVANE_PARAMETER_ID (effectDelayMode)
CORVANE_PARAMETER_ID (effectDelaySync)
CORVANE_PARAMETER_ID (effectDelayTimeMs)
CORVANE_PARAMETER_ID (effectDelayDivision)
CORVANE_PARAMETER_ID (effectDelayFeedback)
CORVANE_PARAMETER_ID (effectDelayTone)
CORVANE_PARAMETER_ID (effectDelaySat)
CORVANE_PARAMETER_ID (effectDelayDuck)
CORVANE_PARAMETER_ID (effectDelayWidth)
CORVANE_PARAMETER_ID (effectDelayMix)
CORVANE_PARAMETER_ID (effectReverbOn)
CORVANE_PARAMETER_ID (effectReverbMode)
CORVANE_PARAMETER_ID (effectReverbSize)
CORVANE_PARAMETER_ID (effectReverbPredelay)
CORVANE_PARAMETER_ID (effectReverbTone)
CORVANE_PARAMETER_ID (effectReverbSat)
CORVANE_PARAMETER_ID (effectReverbDuck)
CORVANE_PARAMETER_ID (effectReverbWidth)
CORVANE_PARAMETER_ID (effectReverbMix)

// Output and limiter
CORVANE_PARAMETER_ID (outputOn)
CORVANE_PARAMETER_ID (outputAutoLevel)
CORVANE_PARAMETER_ID (outputLoudness)
CORVANE_PARAMETER_ID (limiterOn)
CORVANE_PARAMETER_ID (limiterCeilingDb)
CORVANE_PARAMETER_ID (limiterReleaseMs)
CORVANE_PARAMETER_ID (limiterLookaheadMs)
CORVANE_PARAMETER_ID (limiterAdvOpen)

#undef CORVANE_PARAMETER_ID

// The eight parametric EQ bands: a prefix and the band number 1..8, e.g. "peqFreq_3".
inline constexpr int numBands = 8;
// Each prefix ends in the underscore that separates it from the band number, since the helper
// below adds no separator. Here band 1 gives "peqOn_1", the switch of the first band.
inline constexpr const char* peqOnPrefix = "peqOn_";
// The band's frequency in Hz; the layout gives each band the same range and default, so the bands
// differ in their number only.
inline constexpr const char* peqFreqPrefix = "peqFreq_";
// The band's gain, held in dB itself, unlike the tone bands body, clarity and air, which hold -1
// to 1.
inline constexpr const char* peqGainPrefix = "peqGain_";
// The band's Q. Identifiers are case-sensitive, so the capital Q must be kept wherever the text is
// written out by hand.
inline constexpr const char* peqQPrefix = "peqQ_";
// The band's filter type, a choice held as an index into the item list that the layout shares with
// the tone bands.
inline constexpr const char* peqTypePrefix = "peqType_";

/** The identifier of one band's parameter: the prefix and the band number in decimal. */
inline juce::String band (const char* prefix, int bandNumber)
{
    // Bands count from 1, so a loop over a zero-based array has to add one: band (peqFreqPrefix,
    // 3) gives "peqFreq_3". The number is not checked here; 0 or 9 would give a text that no
    // parameter of the layout bears. Each call builds a new juce::String, which can allocate, so
    // it suits setup code rather than the audio thread.
    return juce::String (prefix) + juce::String (bandNumber);
}
} // namespace ParameterIds
