/*
 * Declares every host parameter: identifier, display name, range, default, unit and text
 * conversion. One function per section appends its rows to a shared ParameterList, and
 * createParameterLayout calls them in a fixed order and hands the result to JUCE's value tree
 * state. The rows take their conversions from the constants at the top, so a change there reaches
 * every row that uses it. The processing sections start switched off, while the input, the output
 * and the limiter start on.
 */
#include "parameters/Parameters.h"

#include "parameters/ParameterFactory.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterParsing.h"

namespace Parameters
{
namespace
{
namespace Id = ParameterIds;

// Short names for the rows below. The parameters marked notAutomatable are mostly views, meter
// choices and open panels, but tuningStyle and outputAutoLevel are among them too.
constexpr auto notAutomatable = Automation::notAutomatable;
constexpr auto automatable = Automation::automatable;
// Tells the host that changing this parameter may change others. As the flag follows the
// automation argument, a row that sets it must also spell out automatable.
constexpr bool meta = true;

// Each pair holds the function that shows a value and the one that reads a typed text. The two
// must agree on the unit, and the reader must return the parameter's own value, not the displayed
// one. These objects are built during static initialisation, so createParameterLayout must not be
// called from another source file's static initialiser.
const TextFunctions percentText { makePercentString01, parsePercent };
const TextFunctions msText { makeMsString, parseNumberLoose };
const TextFunctions shortMsText { makeShortMsString, parseNumberLoose };
const TextFunctions tenthMsText { makeTenthMsString, parseNumberLoose };
const TextFunctions hzText { makeHzString, parseHz };
const TextFunctions dbText { makeDbString, parseNumberLoose };
const TextFunctions qText { makeQString, parseNumberLoose };
const TextFunctions cleanupQText { makeCleanupQString, parseNumberLoose };
const TextFunctions cutDbText { makeCutDbString, parseCutDb };
const TextFunctions colourText { makeColourString, parsePercent };
// The tone bands hold -1 to 1 and pass 12 as the second argument; the PEQ gain below is already in
// dB and passes 1. The readers differ for the same reason, so the two pairs cannot be exchanged.
const TextFunctions toneBandGainText { [] (float v)
                                       { return makeBandGainString (v, 12.0f); },
                                       parseBandGain };
const TextFunctions peqGainText { [] (float v)
                                  { return makeBandGainString (v, 1.0f); },
                                  parseNumberLoose };
const TextFunctions semitoneText { makeSemitoneString, parseNumberLoose };
const TextFunctions signedSemitoneText { makeSignedSemitoneString, parseNumberLoose };
const TextFunctions plainNumberText { makePlainNumberString, parseNumberPlain };

// Shared by the three tone bands and the eight PEQ bands. The defaults in the rows are indices
// into this list: 0 is Bell and 2 is High Shelf, so a new order would change eleven parameters at
// once.
const juce::StringArray bandTypes { "Bell", "Low Shelf", "High Shelf", "Low Cut", "High Cut" };
// Index 0 is Off and index 4 is 3rd Up, the defaults used by the harmony voices.
const juce::StringArray harmonyIntervals { "Off", "Oct Down", "5th Down", "3rd Down", "3rd Up", "5th Up", "Oct Up", "Double" };

// An interval of 0 leaves the value continuous; any other snaps it to steps counted from start. A
// skew below 1 gives the low end more of the travel: the middle of the knob is start + (end -
// start) * 0.5^(1 / skew). With 10 to 1000 and skew 0.5 that is 10 + 990 * 0.25, about 258.
juce::NormalisableRange<float> linear (float start, float end, float interval = 0.0f, float skew = 1.0f)
{
    return { start, end, interval, skew };
}

void addGlobalRows (ParameterList& p)
{
    p.addBool (Id::globalBypass, "Bypass", false);
    // The last number of a choice row is the default's index, so this starts in POST.
    p.addChoice (Id::mode, "Mode", { "LIVE", "POST" }, 1);
    p.addChoice (Id::oversampling, "Oversampling", { "OFF", "2X" }, 1);
    p.addChoice (Id::meterSource, "Meter Source", { "IN", "OUT" }, 1, notAutomatable);
    p.addChoice (Id::analyzerSource, "Analyzer Source", { "IN", "OUT" }, 1, notAutomatable);
    p.addBool (Id::analyzerHold, "Hold", false, notAutomatable);
}

void addInputRows (ParameterList& p)
{
    p.addFloat (Id::inputGainDb, "Input Gain", linear (-24.0f, 24.0f), 0.0f, "dB", dbText);
    p.addFloat (Id::outputGainDb, "Output Gain", linear (-24.0f, 24.0f), 0.0f, "dB", dbText);
    p.addBool (Id::inputEnabled, "Input Enabled", true);
    p.addBool (Id::inputMono, "Input Mono", false);
    p.addBool (Id::inputPolarity, "Input Polarity", false);
    p.addBool (Id::inputHpfEnable, "Input HPF", false);
    // The default of 80 Hz lies a little above the middle of the travel, which is about 63 Hz.
    p.addFloat (Id::inputHpfHz, "Input HPF Hz", makeLogHzRange (20.0f, 200.0f), 80.0f, "Hz", hzText);
    p.addBool (Id::inputLpfEnable, "Input LPF", false);
    // The default is the top of the range, so switching the filter on without moving the knob
    // starts at 20 kHz.
    p.addFloat (Id::inputLpfHz, "Input LPF Hz", makeLogHzRange (2000.0f, 20000.0f), 20000.0f, "Hz", hzText);
}

// The amounts start at 0, so switching the section on leaves them there until one is raised.
// Display names such as "Release" appear again in other sections; only the identifier tells these
// parameters apart.
void addCleanRows (ParameterList& p)
{
    p.addBool (Id::cleanOn, "Clean", false);
    p.addFloat (Id::cleanGateAmount, "Gate", linear (0.0f, 1.0f), 0.0f, {}, percentText);
    p.addFloat (Id::cleanGateAttackMs, "Attack", linear (0.1f, 25.0f), 1.5f, "ms", shortMsText);
    p.addFloat (Id::cleanGateReleaseMs, "Release", linear (20.0f, 400.0f), 120.0f, "ms", msText);
    p.addBool (Id::cleanGateAuto, "Gate Auto", true);
    p.addFloat (Id::cleanDeroomAmount, "Deroom Amount", linear (0.0f, 1.0f), 0.0f, {}, percentText);
    p.addFloat (Id::cleanDeroomTailMs, "Deroom Tail", linear (0.0f, 500.0f), 120.0f, "ms", msText);
    p.addFloat (Id::cleanDeroomPresence, "Deroom Presence", linear (0.0f, 1.0f), 0.0f, {}, percentText);
    p.addFloat (Id::cleanDenoiseAmount, "Denoise Amount", linear (0.0f, 1.0f), 0.0f, {}, percentText);
    p.addFloat (Id::cleanDenoiseSmoothMs, "Denoise Smooth", linear (0.0f, 200.0f), 40.0f, "ms", msText);
    p.addFloat (Id::cleanDenoisePresence, "Denoise Presence", linear (0.0f, 1.0f), 0.0f, {}, percentText);
    p.addFloat (Id::cleanClickSensitivity, "Click Sensitivity", linear (0.0f, 1.0f), 0.0f, {}, percentText);
    p.addFloat (Id::cleanClickWindowMs, "Click Window", linear (0.0f, 200.0f), 20.0f, "ms", msText);
    p.addFloat (Id::cleanDebreathAmount, "De-Breath Amount", linear (0.0f, 1.0f), 0.0f, {}, percentText);
    p.addFloat (Id::cleanDebreathSensitivity, "De-Breath Natural", linear (0.0f, 1.0f), 0.5f, {}, percentText);
    p.addBool (Id::cleanDebreathML, "De-Breath ML Mode", true);
    // Selects which of the five cleaners is meant by index, so its items must keep their order.
    p.addChoice (Id::cleanModeView, "Clean Mode", { "GATE", "DEROOM", "DENOISE", "CLICK", "DEBREATH" }, 0, notAutomatable);
    p.addBool (Id::cleanAuditionDelta, "Clean Audition Delta", false, automatable, meta);
}

void addMicPreRows (ParameterList& p)
{
    p.addBool (Id::micPreOn, "Mic Pre", false);
    p.addBool (Id::micPreAutoGain, "Mic Pre Auto Gain", true);
    p.addChoice (Id::micPreType, "Type", { "TUBE", "TRANSFORMER", "SOLID STATE" }, 0);
    // The exponent 1.6 puts the middle of the knob at about 0.33 and leaves both ends at 0 and 1.
    p.addFloat (Id::micPreDrive, "Drive", makePowRange01 (1.6f), 0.0f, {}, percentText);
    p.addChoice (Id::micPreMode, "Focus", { "LOW", "FULL", "HIGH" }, 1);
    p.addFloat (Id::micPreMix, "Mix", linear (0.0f, 1.0f), 1.0f, {}, percentText);
}

void addEqRows (ParameterList& p)
{
    p.addBool (Id::eqOn, "EQ", false);
    p.addBool (Id::eqAutoGain, "EQ Gain Aware", true);
    p.addChoice (Id::eqMode, "EQ Mode", { "Tone", "Cleanup", "Colour" }, 0);
    p.addChoice (Id::voiceRange, "Voice Range", { "Vocal", "Low", "High", "Wide" }, 0);
    // A pair used by a single row is written in place instead of being named above.
    p.addFloat (Id::cleanupTune, "Cleanup Tune", linear (-1.0f, 1.0f), 0.0f, {}, { makeSignedPercentString, parsePercent });
    p.addFloat (Id::cleanupMudOffset, "Cleanup Mud Offset", linear (-10.0f, 10.0f), 0.0f, {}, plainNumberText);
    p.addFloat (Id::cleanupBoxOffset, "Cleanup Box Offset", linear (-10.0f, 10.0f), 0.0f, {}, plainNumberText);
    // Steps of 0.01, with about 1.63 at the middle of the travel.
    p.addFloat (Id::cleanupQ, "Cleanup Q", linear (0.4f, 3.5f, 0.01f, 0.75f), 1.0f, {}, cleanupQText);
    p.addFloat (Id::mud, "Mud", makePowRange01 (1.6f), 0.0f, {}, cutDbText);
    p.addFloat (Id::box, "Box", makePowRange01 (1.6f), 0.0f, {}, cutDbText);
    // Warmth and Honey use exponent 1.35, Bite and Silk 1.45, so half travel gives about 0.39 for
    // the first two and 0.37 for the others.
    p.addFloat (Id::eqColourWarmth, "Colour Warmth", makePowRange01 (1.35f), 0.0f, {}, colourText);
    p.addFloat (Id::eqColourHoney, "Colour Honey", makePowRange01 (1.35f), 0.0f, {}, colourText);
    p.addFloat (Id::eqColourBite, "Colour Bite", makePowRange01 (1.45f), 0.0f, {}, colourText);
    p.addFloat (Id::eqColourSilk, "Colour Silk", makePowRange01 (1.45f), 0.0f, {}, colourText);
    p.addChoice (Id::eqColourCharacter, "Colour Character", { "Clean", "Dirty" }, 0);
    p.addFloat (Id::body, "Body", linear (-1.0f, 1.0f), 0.0f, {}, toneBandGainText);
    p.addFloat (Id::clarity, "Clarity", linear (-1.0f, 1.0f), 0.0f, {}, toneBandGainText);
    p.addFloat (Id::air, "Air", linear (-1.0f, 1.0f), 0.0f, {}, toneBandGainText);
    // The three tone frequencies have ranges that meet at most at their ends, with 6000 Hz shared
    // by Clarity and Air.
    p.addFloat (Id::bodyHz, "Body Freq", makeLogHzRange (50.0f, 250.0f), 105.0f, "Hz", hzText);
    p.addFloat (Id::clarityHz, "Clarity Freq", makeLogHzRange (1000.0f, 6000.0f), 3000.0f, "Hz", hzText);
    p.addFloat (Id::airHz, "Air Freq", makeLogHzRange (6000.0f, 16000.0f), 10000.0f, "Hz", hzText);
    p.addFloat (Id::bodyQ, "Body Q", linear (0.3f, 3.0f, 0.01f, 0.8f), 1.0f, {}, qText);
    p.addFloat (Id::clarityQ, "Clarity Q", linear (0.3f, 3.0f, 0.01f, 0.8f), 0.7f, {}, qText);
    // 0.707 lies between two steps of 0.01 counted from 0.3; once snapped by the range it becomes
    // 0.71.
    p.addFloat (Id::airQ, "Air Q", linear (0.3f, 3.0f, 0.01f, 0.8f), 0.707f, {}, qText);
    p.addChoice (Id::bodyType, "Body Type", bandTypes, 0);
    p.addChoice (Id::clarityType, "Clarity Type", bandTypes, 0);
    // Air starts as a High Shelf, the other two tone bands as a Bell.
    p.addChoice (Id::airType, "Air Type", bandTypes, 2);
    p.addBool (Id::eqCleanupDelta, "EQ Cleanup Delta", false, automatable, meta);
}

void addParametricBandRows (ParameterList& p)
{
    // Starts at 1 because the number is part of both the identifier and the display name. The five
    // parameters of one band stay together, so the host lists band 1 in full before band 2.
    for (int band = 1; band <= Id::numBands; ++band)
    {
        const auto name = "PEQ " + juce::String (band);

        p.addBool (Id::band (Id::peqOnPrefix, band), name + " On", false);
        p.addFloat (Id::band (Id::peqFreqPrefix, band), name + " Freq", makeLogHzRange (20.0f, 20000.0f), 1000.0f, "Hz", hzText);
        p.addFloat (Id::band (Id::peqGainPrefix, band), name + " Gain", linear (-18.0f, 18.0f, 0.1f), 0.0f, "dB", peqGainText);
        // The strong skew puts about 1.85 at half travel, although the range reaches 10.
        p.addFloat (Id::band (Id::peqQPrefix, band), name + " Q", linear (0.1f, 10.0f, 0.01f, 0.4f), 1.0f, {}, qText);
        p.addChoice (Id::band (Id::peqTypePrefix, band), name + " Type", bandTypes, 0);
    }
}

void addDeesserRows (ParameterList& p)
{
    p.addBool (Id::deesserOn, "De-Esser", false);
    // Through the 1.6 curve the default of 0.25 shows as a knob at about 42 percent of its travel.
    p.addFloat (Id::deesserAmount, "Amount", makePowRange01 (1.6f), 0.25f, {}, percentText);
    p.addFloat (Id::deesserFreqHz, "Frequency", makeLogHzRange (2000.0f, 12000.0f), 6500.0f, "Hz", hzText);
    p.addChoice (Id::deesserPlacement, "PRE/POST", { "PRE", "POST" }, 1);
    p.addFloat (Id::deesserWidth, "Width", linear (0.0f, 1.0f), 0.62f, {}, percentText);
    p.addFloat (Id::deesserSens, "Sensitivity", linear (0.0f, 1.0f), 0.5f, {}, percentText);
    // Skew that puts 80 ms at the middle of the knob travel.
    p.addFloat (Id::deesserReleaseMs, "Release", linear (20.0f, 250.0f, 0.0f, 0.5158363f), 90.0f, "ms", msText);
    p.addBool (Id::deesserDelta, "De-Esser Delta", false);
    p.addBool (Id::deesserAdvOpen, "De-Esser ADV", false, notAutomatable);
}

void addDynamicsRows (ParameterList& p)
{
    p.addBool (Id::dynamicsOn, "Dynamics", false);
    p.addBool (Id::dynAutoGain, "Dynamics Auto Gain", true);
    p.addChoice (Id::dynStyle, "Input Push", { "Low", "Studio", "Hot" }, 1);
    p.addBool (Id::dynAdvOpen, "Dynamics ADV", false, notAutomatable);
    p.addBool (Id::dynPeakFirst, "Peak -> Level", true);
    p.addFloat (Id::peak, "Peak Input", makePowRange01 (1.6f), 0.0f, {}, percentText);
    // The skew puts about 8.5 at the middle of the knob, close to the default of 8.
    p.addFloat (Id::peakRatio, "Peak Ratio", linear (4.0f, 20.0f, 0.1f, 0.55f), 8.0f, {}, { makeRatioStepString, parseRatioStep });
    // The range is below one millisecond throughout, hence the step of 0.01. This and the other
    // dynamics times pass an empty label, unlike the ms rows of other sections, so the host gets
    // the unit from the value text or not at all.
    p.addFloat (Id::peakAttackMs, "Peak Attack", linear (0.02f, 0.8f, 0.01f, 0.45f), 0.08f, {}, msText);
    p.addFloat (Id::peakReleaseMs, "Peak Release", linear (50.0f, 1100.0f, 1.0f, 0.45f), 120.0f, {}, msText);
    p.addFloat (Id::level, "Level Reduction", makePowRange01 (1.6f), 0.0f, {}, percentText);
    p.addFloat (Id::levelRatio, "Level Ratio", linear (2.0f, 5.0f, 0.1f, 0.65f), 3.5f, {}, { makeRatioString, parseRatio });
    p.addFloat (Id::levelAttackMs, "Level Attack", linear (8.0f, 80.0f, 0.1f, 0.55f), 10.0f, {}, msText);
    // Half travel is about 2060 ms, since 5500 * 0.28 is added to the start of 500.
    p.addFloat (Id::levelReleaseMs, "Level Release", linear (500.0f, 6000.0f, 1.0f, 0.55f), 1500.0f, {}, msText);
    p.addFloat (Id::dynMix, "Parallel Mix", makePowRange01 (1.6f), 1.0f, {}, percentText);
}

void addTapeRows (ParameterList& p)
{
    p.addBool (Id::tapeOn, "Tape", false);
    p.addBool (Id::tapeAutoGain, "Tape Auto Gain", true);
    p.addChoice (Id::tapeMode, "Tape Speed", { "7.5 ips", "15 ips", "30 ips" }, 2);
    p.addBool (Id::tapeAdvOpen, "Tape ADV", false, notAutomatable);
    p.addFloat (Id::tapeSat, "Saturation", linear (0.0f, 1.0f), 0.09f, {}, percentText);
    p.addFloat (Id::tapePush, "Tape Push", linear (0.0f, 18.0f), 0.0f, "dB", dbText);
    p.addFloat (Id::tapeTone, "Tape Tone", linear (-1.0f, 1.0f), 0.0f, {}, { makeToneString, parsePercent });
    p.addFloat (Id::tapeBias, "Tape Bias", linear (-1.0f, 1.0f), 0.0f, {}, { makeBiasString, parseBias });
    // Reaches 2 instead of 1, so it takes a text function of its own in place of percentText.
    p.addFloat (Id::tapeBump, "Tape Head Bump", linear (0.0f, 2.0f), 0.45f, {}, { makeWidePercentString, parsePercent });
    p.addFloat (Id::tapeVibe, "Flutter", linear (0.0f, 1.0f), 0.0f, {}, percentText);
    p.addFloat (Id::tapeWow, "Wow", linear (0.0f, 1.0f), 0.0f, {}, percentText);
}

void addTuningRows (ParameterList& p)
{
    p.addBool (Id::tuningOn, "Tuning", false);
    p.addChoice (Id::tuningMode, "Tuning Mode", { "Auto", "Scale Only", "Chromatic" }, 0);
    // Items 0 to 11 count semitones up from C; the default, 12, is Auto and lies outside that
    // count. Code that uses the index as a pitch class must handle it first.
    p.addChoice (Id::tuningKey, "Tuning Key", { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B", "Auto" }, 12);
    p.addChoice (Id::tuningScale, "Tuning Scale",
                 { "Major", "Minor", "Harm Minor", "Mel Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian",
                   "Maj Penta", "Min Penta", "Chromatic" },
                 0);
    p.addFloat (Id::tuningAmount, "Tuning Amount", linear (0.0f, 1.0f), 0.6f, {}, percentText);
    p.addFloat (Id::tuningAttack, "Tuning Attack", linear (0.0f, 1.0f), 0.25f, {}, percentText);
    p.addFloat (Id::tuningSmoothing, "Tuning Smoothing", linear (0.0f, 1.0f), 0.55f, {}, percentText);
    p.addFloat (Id::tuningHumanize, "Tuning Humanize", linear (0.0f, 1.0f), 0.35f, {}, percentText);
    p.addFloat (Id::tuningFormant, "Tuning Formant", linear (0.0f, 1.0f), 0.5f, {}, percentText);
    // Half-semitone steps from 1 to 24 give 47 positions.
    p.addFloat (Id::tuningRange, "Tuning Range", linear (1.0f, 24.0f, 0.5f), 12.0f, "st", semitoneText);
    p.addFloat (Id::tuningAutoRelease, "Tuning Release", linear (0.0f, 1.0f), 0.5f, {}, percentText);
    p.addChoice (Id::tuningStyle, "Tuning Style", { "Natural", "Modern", "Hard Tune", "Manual" }, 3, notAutomatable);
}

void addEffectRows (ParameterList& p)
{
    p.addBool (Id::effectOn, "Effects", false);
    p.addChoice (Id::effectType, "Effect View", { "Harmony", "Character", "Delay", "Reverb" }, 0, notAutomatable);

    p.addBool (Id::effectHarmonyOn, "Harmony", false);
    // Only the first voice starts with an interval; the other two start at Off although their
    // levels are not 0.
    p.addChoice (Id::effectHarmonyVoice1, "Harmony Voice 1", harmonyIntervals, 4);
    p.addChoice (Id::effectHarmonyVoice2, "Harmony Voice 2", harmonyIntervals, 0);
    p.addChoice (Id::effectHarmonyVoice3, "Harmony Voice 3", harmonyIntervals, 0);
    p.addPercent01 (Id::effectHarmonyLevel1, "Harmony Level 1", 0.8f);
    p.addPercent01 (Id::effectHarmonyLevel2, "Harmony Level 2", 0.6f);
    p.addPercent01 (Id::effectHarmonyLevel3, "Harmony Level 3", 0.5f);
    p.addBool (Id::effectHarmonyScaleAware, "Harmony Scale Aware", true);
    p.addPercent01 (Id::effectHarmonyMix, "Harmony Mix", 0.5f);
    p.addPercent01 (Id::effectHarmonyWidth, "Harmony Width", 0.6f);

    p.addBool (Id::effectCharacterOn, "Character", false);
    p.addFloat (Id::effectCharacterShift, "Character Formant", linear (-1.0f, 1.0f), 0.0f, {}, { makeSignedAmountString, parsePercent });
    // Whole semitones only, so a typed 2.4 is snapped to 2.
    p.addFloat (Id::effectCharacterPitch, "Character Pitch", linear (-12.0f, 12.0f, 1.0f), 0.0f, "st", signedSemitoneText);
    p.addPercent01 (Id::effectCharacterSub, "Character Sub", 0.0f);
    p.addPercent01 (Id::effectCharacterDrive, "Character Drive", 0.0f);
    p.addFloat (Id::effectCharacterMonster, "Character Body", linear (-1.0f, 1.0f), 0.0f, {}, { makeSignedPercentIntString, parsePercent });
    p.addPercent01 (Id::effectCharacterMix, "Character Mix", 1.0f);

    p.addBool (Id::effectDelayOn, "Delay", false);
    p.addChoice (Id::effectDelayMode, "Delay Mode", { "Digital", "Analog", "Tape", "Slapback" }, 0);
    p.addBool (Id::effectDelaySync, "Delay Sync", false);
    p.addFloat (Id::effectDelayTimeMs, "Delay Time", linear (10.0f, 1000.0f, 1.0f, 0.5f), 300.0f, "ms", msText);
    p.addChoice (Id::effectDelayDivision, "Delay Division", { "1/4", "1/4.", "1/8", "1/8.", "1/8T", "1/16" }, 2);
    // Ends at 0.95, which is why this row does not use addPercent01 with its fixed range of 0 to
    // 1.
    p.addFloat (Id::effectDelayFeedback, "Delay Feedback", linear (0.0f, 0.95f), 0.35f, {}, percentText);
    p.addPercent01 (Id::effectDelayTone, "Delay Tone", 0.5f);
    p.addPercent01 (Id::effectDelaySat, "Delay Saturation", 0.0f);
    p.addPercent01 (Id::effectDelayDuck, "Delay Duck", 0.0f);
    p.addPercent01 (Id::effectDelayWidth, "Delay Width", 0.0f);
    p.addPercent01 (Id::effectDelayMix, "Delay Mix", 0.3f);

    p.addBool (Id::effectReverbOn, "Reverb", false);
    p.addChoice (Id::effectReverbMode, "Reverb Mode", { "Room", "Hall", "Plate", "Chamber" }, 1);
    p.addPercent01 (Id::effectReverbSize, "Reverb Size", 0.5f);
    p.addFloat (Id::effectReverbPredelay, "Reverb Predelay", linear (0.0f, 150.0f, 1.0f), 20.0f, "ms", msText);
    p.addPercent01 (Id::effectReverbTone, "Reverb Tone", 0.5f);
    p.addPercent01 (Id::effectReverbSat, "Reverb Saturation", 0.0f);
    p.addPercent01 (Id::effectReverbDuck, "Reverb Duck", 0.0f);
    p.addPercent01 (Id::effectReverbWidth, "Reverb Width", 1.0f);
    p.addPercent01 (Id::effectReverbMix, "Reverb Mix", 0.25f);
}

void addOutputRows (ParameterList& p)
{
    p.addBool (Id::outputOn, "Output", true);
    p.addBool (Id::outputAutoLevel, "Auto Level", false, notAutomatable);
    p.addFloat (Id::outputLoudness, "Push", linear (-9.0f, 9.0f, 0.1f), 0.0f, "dB", dbText);
    p.addBool (Id::limiterOn, "Limiter", true);
    // The range ends at 0, so the ceiling cannot be set above 0 dB.
    p.addFloat (Id::limiterCeilingDb, "Ceiling", linear (-12.0f, 0.0f, 0.1f), -1.0f, "dB", dbText);
    // Skew that puts the 100 ms default at the middle of the knob travel.
    p.addFloat (Id::limiterReleaseMs, "Release", linear (20.0f, 500.0f, 0.0f, 0.3868528f), 100.0f, "ms", msText);
    // Steps of 0.1 ms, which is why it takes the tenthMsText pair instead of msText.
    p.addFloat (Id::limiterLookaheadMs, "Lookahead", linear (0.0f, 5.0f, 0.1f), 2.0f, "ms", tenthMsText);
    p.addBool (Id::limiterAdvOpen, "Limiter ADV", false, notAutomatable);
}
} // namespace

// The order of these calls fixes the index of each parameter, and some hosts address parameters by
// index. A row added in the middle shifts all those after it.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    ParameterList list;

    addGlobalRows (list);
    addInputRows (list);
    addCleanRows (list);
    addMicPreRows (list);
    addEqRows (list);
    addParametricBandRows (list);
    addDeesserRows (list);
    addDynamicsRows (list);
    addTapeRows (list);
    addTuningRows (list);
    addEffectRows (list);
    addOutputRows (list);

    // release moves the vector out of the list, so it is called once and kept in a variable; both
    // iterators must come from the same vector. ParameterLayout then moves the pointers out of it
    // and becomes their owner.
    auto parameters = list.release();
    return { parameters.begin(), parameters.end() };
}
} // namespace Parameters
