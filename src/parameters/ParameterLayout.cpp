#include "parameters/Parameters.h"

#include "parameters/ParameterFactory.h"
#include "parameters/ParameterParsing.h"

namespace Parameters
{
namespace
{
    constexpr auto notAutomatable = Automation::notAutomatable;
    constexpr auto automatable = Automation::automatable;
    constexpr bool meta = true;

    const TextFunctions percentText     { makePercentString01, parsePercent };
    const TextFunctions msText          { makeMsString, parseNumberLoose };
    const TextFunctions shortMsText     { makeShortMsString, parseNumberLoose };
    const TextFunctions tenthMsText     { makeTenthMsString, parseNumberLoose };
    const TextFunctions hzText          { makeHzString, parseHz };
    const TextFunctions dbText          { makeDbString, parseNumberLoose };
    const TextFunctions qText           { makeQString, parseNumberLoose };
    const TextFunctions cleanupQText    { makeCleanupQString, parseNumberLoose };
    const TextFunctions cutDbText       { makeCutDbString, parseCutDb };
    const TextFunctions colourText      { makeColourString, parsePercent };
    const TextFunctions toneBandGainText { [] (float v) { return makeBandGainString (v, 12.0f); }, parseBandGain };
    const TextFunctions peqGainText     { [] (float v) { return makeBandGainString (v, 1.0f); }, parseNumberLoose };
    const TextFunctions semitoneText    { makeSemitoneString, parseNumberLoose };
    const TextFunctions signedSemitoneText { makeSignedSemitoneString, parseNumberLoose };
    const TextFunctions plainNumberText { makePlainNumberString, parseNumberPlain };

    const juce::StringArray bandTypes { "Bell", "Low Shelf", "High Shelf", "Low Cut", "High Cut" };
    const juce::StringArray harmonyIntervals { "Off", "Oct Down", "5th Down", "3rd Down", "3rd Up", "5th Up", "Oct Up", "Double" };

    juce::NormalisableRange<float> linear (float start, float end, float interval = 0.0f, float skew = 1.0f)
    {
        return { start, end, interval, skew };
    }

    void addGlobalRows (ParameterList& p)
    {
        p.addBool ("globalBypass", "Bypass", false);
        p.addChoice ("mode", "Mode", { "LIVE", "POST" }, 1);
        p.addChoice ("oversampling", "Oversampling", { "OFF", "2X" }, 1);
        p.addChoice ("meterSource", "Meter Source", { "IN", "OUT" }, 1, notAutomatable);
        p.addChoice ("analyzerSource", "Analyzer Source", { "IN", "OUT" }, 1, notAutomatable);
        p.addBool ("analyzerHold", "Hold", false, notAutomatable);
    }

    void addInputRows (ParameterList& p)
    {
        p.addFloat ("inputGainDb", "Input Gain", linear (-24.0f, 24.0f), 0.0f, "dB", dbText);
        p.addFloat ("outputGainDb", "Output Gain", linear (-24.0f, 24.0f), 0.0f, "dB", dbText);
        p.addBool ("inputEnabled", "Input Enabled", true);
        p.addBool ("inputMono", "Input Mono", false);
        p.addBool ("inputPolarity", "Input Polarity", false);
        p.addBool ("inputHpfEnable", "Input HPF", false);
        p.addFloat ("inputHpfHz", "Input HPF Hz", makeLogHzRange (20.0f, 200.0f), 80.0f, "Hz", hzText);
        p.addBool ("inputLpfEnable", "Input LPF", false);
        p.addFloat ("inputLpfHz", "Input LPF Hz", makeLogHzRange (2000.0f, 20000.0f), 20000.0f, "Hz", hzText);
    }

    void addCleanRows (ParameterList& p)
    {
        p.addBool ("cleanOn", "Clean", false);
        p.addFloat ("cleanGateAmount", "Gate", linear (0.0f, 1.0f), 0.0f, {}, percentText);
        p.addFloat ("cleanGateAttackMs", "Attack", linear (0.1f, 25.0f), 1.5f, "ms", shortMsText);
        p.addFloat ("cleanGateReleaseMs", "Release", linear (20.0f, 400.0f), 120.0f, "ms", msText);
        p.addBool ("cleanGateAuto", "Gate Auto", true);
        p.addFloat ("cleanDeroomAmount", "Deroom Amount", linear (0.0f, 1.0f), 0.0f, {}, percentText);
        p.addFloat ("cleanDeroomTailMs", "Deroom Tail", linear (0.0f, 500.0f), 120.0f, "ms", msText);
        p.addFloat ("cleanDeroomPresence", "Deroom Presence", linear (0.0f, 1.0f), 0.0f, {}, percentText);
        p.addFloat ("cleanDenoiseAmount", "Denoise Amount", linear (0.0f, 1.0f), 0.0f, {}, percentText);
        p.addFloat ("cleanDenoiseSmoothMs", "Denoise Smooth", linear (0.0f, 200.0f), 40.0f, "ms", msText);
        p.addFloat ("cleanDenoisePresence", "Denoise Presence", linear (0.0f, 1.0f), 0.0f, {}, percentText);
        p.addFloat ("cleanClickSensitivity", "Click Sensitivity", linear (0.0f, 1.0f), 0.0f, {}, percentText);
        p.addFloat ("cleanClickWindowMs", "Click Window", linear (0.0f, 200.0f), 20.0f, "ms", msText);
        p.addFloat ("cleanDebreathAmount", "De-Breath Amount", linear (0.0f, 1.0f), 0.0f, {}, percentText);
        p.addFloat ("cleanDebreathSensitivity", "De-Breath Natural", linear (0.0f, 1.0f), 0.5f, {}, percentText);
        p.addBool ("cleanDebreathML", "De-Breath ML Mode", true);
        p.addChoice ("cleanModeView", "Clean Mode", { "GATE", "DEROOM", "DENOISE", "CLICK", "DEBREATH" }, 0, notAutomatable);
        p.addBool ("cleanAuditionDelta", "Clean Audition Delta", false, automatable, meta);
    }

    void addMicPreRows (ParameterList& p)
    {
        p.addBool ("micPreOn", "Mic Pre", false);
        p.addBool ("micPreAutoGain", "Mic Pre Auto Gain", true);
        p.addChoice ("micPreType", "Type", { "TUBE", "TRANSFORMER", "SOLID STATE" }, 0);
        p.addFloat ("micPreDrive", "Drive", makePowRange01 (1.6f), 0.0f, {}, percentText);
        p.addChoice ("micPreMode", "Focus", { "LOW", "FULL", "HIGH" }, 1);
        p.addFloat ("micPreMix", "Mix", linear (0.0f, 1.0f), 1.0f, {}, percentText);
    }

    void addEqRows (ParameterList& p)
    {
        p.addBool ("eqOn", "EQ", false);
        p.addBool ("eqAutoGain", "EQ Gain Aware", true);
        p.addChoice ("eqMode", "EQ Mode", { "Tone", "Cleanup", "Colour" }, 0);
        p.addChoice ("voiceRange", "Voice Range", { "Vocal", "Low", "High", "Wide" }, 0);
        p.addFloat ("cleanupTune", "Cleanup Tune", linear (-1.0f, 1.0f), 0.0f, {}, { makeSignedPercentString, parsePercent });
        p.addFloat ("cleanupMudOffset", "Cleanup Mud Offset", linear (-10.0f, 10.0f), 0.0f, {}, plainNumberText);
        p.addFloat ("cleanupBoxOffset", "Cleanup Box Offset", linear (-10.0f, 10.0f), 0.0f, {}, plainNumberText);
        p.addFloat ("cleanupQ", "Cleanup Q", linear (0.4f, 3.5f, 0.01f, 0.75f), 1.0f, {}, cleanupQText);
        p.addFloat ("mud", "Mud", makePowRange01 (1.6f), 0.0f, {}, cutDbText);
        p.addFloat ("box", "Box", makePowRange01 (1.6f), 0.0f, {}, cutDbText);
        p.addFloat ("eqColourWarmth", "Colour Warmth", makePowRange01 (1.35f), 0.0f, {}, colourText);
        p.addFloat ("eqColourHoney", "Colour Honey", makePowRange01 (1.35f), 0.0f, {}, colourText);
        p.addFloat ("eqColourBite", "Colour Bite", makePowRange01 (1.45f), 0.0f, {}, colourText);
        p.addFloat ("eqColourSilk", "Colour Silk", makePowRange01 (1.45f), 0.0f, {}, colourText);
        p.addChoice ("eqColourCharacter", "Colour Character", { "Clean", "Dirty" }, 0);
        p.addFloat ("body", "Body", linear (-1.0f, 1.0f), 0.0f, {}, toneBandGainText);
        p.addFloat ("clarity", "Clarity", linear (-1.0f, 1.0f), 0.0f, {}, toneBandGainText);
        p.addFloat ("air", "Air", linear (-1.0f, 1.0f), 0.0f, {}, toneBandGainText);
        p.addFloat ("bodyHz", "Body Freq", makeLogHzRange (50.0f, 250.0f), 105.0f, "Hz", hzText);
        p.addFloat ("clarityHz", "Clarity Freq", makeLogHzRange (1000.0f, 6000.0f), 3000.0f, "Hz", hzText);
        p.addFloat ("airHz", "Air Freq", makeLogHzRange (6000.0f, 16000.0f), 10000.0f, "Hz", hzText);
        p.addFloat ("bodyQ", "Body Q", linear (0.3f, 3.0f, 0.01f, 0.8f), 1.0f, {}, qText);
        p.addFloat ("clarityQ", "Clarity Q", linear (0.3f, 3.0f, 0.01f, 0.8f), 0.7f, {}, qText);
        p.addFloat ("airQ", "Air Q", linear (0.3f, 3.0f, 0.01f, 0.8f), 0.707f, {}, qText);
        p.addChoice ("bodyType", "Body Type", bandTypes, 0);
        p.addChoice ("clarityType", "Clarity Type", bandTypes, 0);
        p.addChoice ("airType", "Air Type", bandTypes, 2);
        p.addBool ("eqCleanupDelta", "EQ Cleanup Delta", false, automatable, meta);
    }

    void addParametricBandRows (ParameterList& p)
    {
        for (int band = 1; band <= 8; ++band)
        {
            const juce::String n (band);
            const auto name = "PEQ " + n;

            p.addBool ("peqOn_" + n, name + " On", false);
            p.addFloat ("peqFreq_" + n, name + " Freq", makeLogHzRange (20.0f, 20000.0f), 1000.0f, "Hz", hzText);
            p.addFloat ("peqGain_" + n, name + " Gain", linear (-18.0f, 18.0f, 0.1f), 0.0f, "dB", peqGainText);
            p.addFloat ("peqQ_" + n, name + " Q", linear (0.1f, 10.0f, 0.01f, 0.4f), 1.0f, {}, qText);
            p.addChoice ("peqType_" + n, name + " Type", bandTypes, 0);
        }
    }

    void addDeesserRows (ParameterList& p)
    {
        p.addBool ("deesserOn", "De-Esser", false);
        p.addFloat ("deesserAmount", "Amount", makePowRange01 (1.6f), 0.25f, {}, percentText);
        p.addFloat ("deesserFreqHz", "Frequency", makeLogHzRange (2000.0f, 12000.0f), 6500.0f, "Hz", hzText);
        p.addChoice ("deesserPlacement", "PRE/POST", { "PRE", "POST" }, 1);
        p.addFloat ("deesserWidth", "Width", linear (0.0f, 1.0f), 0.62f, {}, percentText);
        p.addFloat ("deesserSens", "Sensitivity", linear (0.0f, 1.0f), 0.5f, {}, percentText);
        // Skew that puts 80 ms at the middle of the knob travel.
        p.addFloat ("deesserReleaseMs", "Release", linear (20.0f, 250.0f, 0.0f, 0.5158363f), 90.0f, "ms", msText);
        p.addBool ("deesserDelta", "De-Esser Delta", false);
        p.addBool ("deesserAdvOpen", "De-Esser ADV", false, notAutomatable);
    }

    void addDynamicsRows (ParameterList& p)
    {
        p.addBool ("dynamicsOn", "Dynamics", false);
        p.addBool ("dynAutoGain", "Dynamics Auto Gain", true);
        p.addChoice ("dynStyle", "Input Push", { "Low", "Studio", "Hot" }, 1);
        p.addBool ("dynAdvOpen", "Dynamics ADV", false, notAutomatable);
        p.addBool ("dynPeakFirst", "Peak -> Level", true);
        p.addFloat ("peak", "Peak Input", makePowRange01 (1.6f), 0.0f, {}, percentText);
        p.addFloat ("peakRatio", "Peak Ratio", linear (4.0f, 20.0f, 0.1f, 0.55f), 8.0f, {}, { makeRatioStepString, parseRatioStep });
        p.addFloat ("peakAttackMs", "Peak Attack", linear (0.02f, 0.8f, 0.01f, 0.45f), 0.08f, {}, msText);
        p.addFloat ("peakReleaseMs", "Peak Release", linear (50.0f, 1100.0f, 1.0f, 0.45f), 120.0f, {}, msText);
        p.addFloat ("level", "Level Reduction", makePowRange01 (1.6f), 0.0f, {}, percentText);
        p.addFloat ("levelRatio", "Level Ratio", linear (2.0f, 5.0f, 0.1f, 0.65f), 3.5f, {}, { makeRatioString, parseRatio });
        p.addFloat ("levelAttackMs", "Level Attack", linear (8.0f, 80.0f, 0.1f, 0.55f), 10.0f, {}, msText);
        p.addFloat ("levelReleaseMs", "Level Release", linear (500.0f, 6000.0f, 1.0f, 0.55f), 1500.0f, {}, msText);
        p.addFloat ("dynMix", "Parallel Mix", makePowRange01 (1.6f), 1.0f, {}, percentText);
    }

    void addTapeRows (ParameterList& p)
    {
        p.addBool ("tapeOn", "Tape", false);
        p.addBool ("tapeAutoGain", "Tape Auto Gain", true);
        p.addChoice ("tapeMode", "Tape Speed", { "7.5 ips", "15 ips", "30 ips" }, 2);
        p.addBool ("tapeAdvOpen", "Tape ADV", false, notAutomatable);
        p.addFloat ("tapeSat", "Saturation", linear (0.0f, 1.0f), 0.09f, {}, percentText);
        p.addFloat ("tapePush", "Tape Push", linear (0.0f, 18.0f), 0.0f, "dB", dbText);
        p.addFloat ("tapeTone", "Tape Tone", linear (-1.0f, 1.0f), 0.0f, {}, { makeToneString, parsePercent });
        p.addFloat ("tapeBias", "Tape Bias", linear (-1.0f, 1.0f), 0.0f, {}, { makeBiasString, parseBias });
        p.addFloat ("tapeBump", "Tape Head Bump", linear (0.0f, 2.0f), 0.45f, {}, { makeWidePercentString, parsePercent });
        p.addFloat ("tapeVibe", "Flutter", linear (0.0f, 1.0f), 0.0f, {}, percentText);
        p.addFloat ("tapeWow", "Wow", linear (0.0f, 1.0f), 0.0f, {}, percentText);
    }

    void addTuningRows (ParameterList& p)
    {
        p.addBool ("tuningOn", "Tuning", false);
        p.addChoice ("tuningMode", "Tuning Mode", { "Auto", "Scale Only", "Chromatic" }, 0);
        p.addChoice ("tuningKey", "Tuning Key", { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B", "Auto" }, 12);
        p.addChoice ("tuningScale", "Tuning Scale",
                     { "Major", "Minor", "Harm Minor", "Mel Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian",
                       "Maj Penta", "Min Penta", "Chromatic" }, 0);
        p.addFloat ("tuningAmount", "Tuning Amount", linear (0.0f, 1.0f), 0.6f, {}, percentText);
        p.addFloat ("tuningAttack", "Tuning Attack", linear (0.0f, 1.0f), 0.25f, {}, percentText);
        p.addFloat ("tuningSmoothing", "Tuning Smoothing", linear (0.0f, 1.0f), 0.55f, {}, percentText);
        p.addFloat ("tuningHumanize", "Tuning Humanize", linear (0.0f, 1.0f), 0.35f, {}, percentText);
        p.addFloat ("tuningFormant", "Tuning Formant", linear (0.0f, 1.0f), 0.5f, {}, percentText);
        p.addFloat ("tuningRange", "Tuning Range", linear (1.0f, 24.0f, 0.5f), 12.0f, "st", semitoneText);
        p.addFloat ("tuningAutoRelease", "Tuning Release", linear (0.0f, 1.0f), 0.5f, {}, percentText);
        p.addChoice ("tuningStyle", "Tuning Style", { "Natural", "Modern", "Hard Tune", "Manual" }, 3, notAutomatable);
    }

    void addEffectRows (ParameterList& p)
    {
        p.addBool ("effectOn", "Effects", false);
        p.addChoice ("effectType", "Effect View", { "Harmony", "Character", "Delay", "Reverb" }, 0, notAutomatable);

        p.addBool ("effectHarmonyOn", "Harmony", false);
        p.addChoice ("effectHarmonyVoice1", "Harmony Voice 1", harmonyIntervals, 4);
        p.addChoice ("effectHarmonyVoice2", "Harmony Voice 2", harmonyIntervals, 0);
        p.addChoice ("effectHarmonyVoice3", "Harmony Voice 3", harmonyIntervals, 0);
        p.addPercent01 ("effectHarmonyLevel1", "Harmony Level 1", 0.8f);
        p.addPercent01 ("effectHarmonyLevel2", "Harmony Level 2", 0.6f);
        p.addPercent01 ("effectHarmonyLevel3", "Harmony Level 3", 0.5f);
        p.addBool ("effectHarmonyScaleAware", "Harmony Scale Aware", true);
        p.addPercent01 ("effectHarmonyMix", "Harmony Mix", 0.5f);
        p.addPercent01 ("effectHarmonyWidth", "Harmony Width", 0.6f);

        p.addBool ("effectCharacterOn", "Character", false);
        p.addFloat ("effectCharacterShift", "Character Formant", linear (-1.0f, 1.0f), 0.0f, {}, { makeSignedAmountString, parsePercent });
        p.addFloat ("effectCharacterPitch", "Character Pitch", linear (-12.0f, 12.0f, 1.0f), 0.0f, "st", signedSemitoneText);
        p.addPercent01 ("effectCharacterSub", "Character Sub", 0.0f);
        p.addPercent01 ("effectCharacterDrive", "Character Drive", 0.0f);
        p.addFloat ("effectCharacterMonster", "Character Body", linear (-1.0f, 1.0f), 0.0f, {}, { makeSignedPercentIntString, parsePercent });
        p.addPercent01 ("effectCharacterMix", "Character Mix", 1.0f);

        p.addBool ("effectDelayOn", "Delay", false);
        p.addChoice ("effectDelayMode", "Delay Mode", { "Digital", "Analog", "Tape", "Slapback" }, 0);
        p.addBool ("effectDelaySync", "Delay Sync", false);
        p.addFloat ("effectDelayTimeMs", "Delay Time", linear (10.0f, 1000.0f, 1.0f, 0.5f), 300.0f, "ms", msText);
        p.addChoice ("effectDelayDivision", "Delay Division", { "1/4", "1/4.", "1/8", "1/8.", "1/8T", "1/16" }, 2);
        p.addFloat ("effectDelayFeedback", "Delay Feedback", linear (0.0f, 0.95f), 0.35f, {}, percentText);
        p.addPercent01 ("effectDelayTone", "Delay Tone", 0.5f);
        p.addPercent01 ("effectDelaySat", "Delay Saturation", 0.0f);
        p.addPercent01 ("effectDelayDuck", "Delay Duck", 0.0f);
        p.addPercent01 ("effectDelayWidth", "Delay Width", 0.0f);
        p.addPercent01 ("effectDelayMix", "Delay Mix", 0.3f);

        p.addBool ("effectReverbOn", "Reverb", false);
        p.addChoice ("effectReverbMode", "Reverb Mode", { "Room", "Hall", "Plate", "Chamber" }, 1);
        p.addPercent01 ("effectReverbSize", "Reverb Size", 0.5f);
        p.addFloat ("effectReverbPredelay", "Reverb Predelay", linear (0.0f, 150.0f, 1.0f), 20.0f, "ms", msText);
        p.addPercent01 ("effectReverbTone", "Reverb Tone", 0.5f);
        p.addPercent01 ("effectReverbSat", "Reverb Saturation", 0.0f);
        p.addPercent01 ("effectReverbDuck", "Reverb Duck", 0.0f);
        p.addPercent01 ("effectReverbWidth", "Reverb Width", 1.0f);
        p.addPercent01 ("effectReverbMix", "Reverb Mix", 0.25f);
    }

    void addOutputRows (ParameterList& p)
    {
        p.addBool ("outputOn", "Output", true);
        p.addBool ("outputAutoLevel", "Auto Level", false, notAutomatable);
        p.addFloat ("outputLoudness", "Push", linear (-9.0f, 9.0f, 0.1f), 0.0f, "dB", dbText);
        p.addBool ("limiterOn", "Limiter", true);
        p.addFloat ("limiterCeilingDb", "Ceiling", linear (-12.0f, 0.0f, 0.1f), -1.0f, "dB", dbText);
        // Skew that puts the 100 ms default at the middle of the knob travel.
        p.addFloat ("limiterReleaseMs", "Release", linear (20.0f, 500.0f, 0.0f, 0.3868528f), 100.0f, "ms", msText);
        p.addFloat ("limiterLookaheadMs", "Lookahead", linear (0.0f, 5.0f, 0.1f), 2.0f, "ms", tenthMsText);
        p.addBool ("limiterAdvOpen", "Limiter ADV", false, notAutomatable);
    }
}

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

    auto parameters = list.release();
    return { parameters.begin(), parameters.end() };
}
}
