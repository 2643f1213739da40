/*
 * Holds one table row per Tape knob with its caption, parameter, tooltip and two text functions:
 * one for the value box, one for the scope label, which may word the same value differently. The
 * panel fetches rows through specOf, which uses the knob's enum value as the row index.
 */
#include "ui/sections/TapeSectionTexts.h"

#include "parameters/NumberText.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterText.h"

#include <cmath>

namespace TapeSectionTexts
{
namespace
{
using KnobMeta::plainScale;
using Parameters::NumberText::fixed;
using Parameters::NumberText::integer;

/** A value in hundredths, rounded half away from zero: 0.2 is "20", -0.004 is "0". */
juce::String hundredths (double value)
{
    return integer (value * 100.0);
}

juce::String percent (double amount)
{
    return Parameters::makePercentString01 ((float) amount);
}

juce::String pushText (double db)
{
    // The plus sign does not depend on the value, so it is there at 0 too.
    return "+" + fixed (db, 1) + " dB";
}

// The value box reads CAL up to 0.01 away from the calibration; the scope label only within it.
juce::String biasText (double bias)
{
    if (std::abs (bias) < 0.01)
        return "CAL";
    return bias < 0.0 ? "UNDER" : "OVER";
}

juce::String biasLabel (double bias)
{
    // The comparison is strict, so a bias of exactly 0.01 reads "BIAS CAL" here while the value
    // box already says "OVER".
    if (bias > 0.01)
        return "BIAS OVER";
    if (bias < -0.01)
        return "BIAS UNDER";
    return "BIAS CAL";
}

juce::String toneLabel (double tone)
{
    const auto n = hundredths (tone);
    // The sign follows the rounded number: 0.25 gives "TONE +25", 0.004 rounds to "0" and gets no
    // plus, and -0.25 brings its own minus.
    return "TONE " + (n.getIntValue() > 0 ? "+" + n : n);
}

// Rows must stand in the order of TapeKnob, so FLUTTER comes before WOW although the panel shows
// them the other way round. BUMP forms its percentage from hundredths, so 2.0 reads "200%".
const KnobSpec specs[] = {
    { "SAT", "Saturation", ParameterIds::tapeSat, plainScale, false, true, "Saturation - adds asymmetric oxide and hysteresis harmonics above the tape machine's built-in baseline colour. It is independent from Push.", percent, [] (double v)
      { return "SAT " + hundredths (v) + "%"; } },
    { "PUSH", "Push", ParameterIds::tapePush, plainScale, false, true, "Push - raises tape operating level and adds fixed-knee magnetic density. The machine itself uses no detector, so it will not pump the vocal; AUTO GAIN slowly levels the section's overall loudness.", pushText, [] (double v)
      { return "PUSH " + pushText (v); } },
    { "TONE", "Tone", ParameterIds::tapeTone, plainScale, true, true, "Tone - tilts the reproduce balance darker or brighter. Centre keeps the selected tape speed's natural response.", hundredths, toneLabel },
    { "BIAS", "Bias", ParameterIds::tapeBias, plainScale, true, true, "Bias - shifts record-head alignment around CAL. Under/over bias changes even-harmonic colour; it does not add hiss.", biasText, biasLabel },
    { "BUMP", "Head Bump", ParameterIds::tapeBump, plainScale, false, true, "Head Bump - broad playback-head low-frequency weight for the selected tape speed. 0% removes the added bump, 100% is calibrated, and 200% is an obvious boost.", [] (double v)
      { return hundredths (v) + "%"; },
      [] (double v)
      { return "HEAD BUMP " + hundredths (v) + "%"; } },
    { "FLUTTER", "Vibe", ParameterIds::tapeVibe, plainScale, false, false, "Flutter - faster transport pitch motion. Use sparingly for studio movement or harder for an effect.", percent, [] (double v)
      { return "FLUTTER " + hundredths (v) + "%"; } },
    { "WOW", "Wow", ParameterIds::tapeWow, plainScale, false, false, "Wow - slow capstan pitch drift. Use sparingly on lead vocals; Link can pair it with Flutter.", percent, [] (double v)
      { return "WOW " + hundredths (v) + "%"; } },
};
} // namespace

const KnobSpec& specOf (TapeKnob knob)
{
    // The index is not checked: a TapeKnob added without a row would read past the end of the
    // table.
    return specs[(size_t) knob];
}
} // namespace TapeSectionTexts
