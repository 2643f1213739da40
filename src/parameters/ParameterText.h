#pragma once

#include <juce_core/juce_core.h>

// Value-to-text conversions of the plug-in's parameters. Every function is pure,
// formats independently of the process locale ("." as decimal point, no grouping)
// and may be called from any thread.
namespace Parameters
{
// Cut and colour amounts below this show as "Off".
inline constexpr float offThreshold = 0.001f;

// Milliseconds: two decimals below 1 ms, one below 10 ms, whole milliseconds above.
juce::String makeMsString (float ms);
// Like makeMsString, but one decimal for everything below 10 ms.
juce::String makeShortMsString (float ms);
// Always one decimal: "2.0 ms".
juce::String makeTenthMsString (float ms);

// A 0..1 amount as a whole percentage, clamped to 0..100 %.
juce::String makePercentString01 (float amount);
// A 0..n amount as a whole percentage without clamping: 2 is "200%".
juce::String makeWidePercentString (float amount);
// A -1..1 amount: "0" near zero, else signed with up to six significant digits: "+12.3%".
juce::String makeSignedPercentString (float amount);
// A -1..1 amount: "0" near zero, else signed whole percent: "+35%".
juce::String makeSignedPercentIntString (float amount);
// A -1..1 amount: "0" near zero, else signed whole number without unit: "+35".
juce::String makeSignedAmountString (float amount);
// A -1..1 tone tilt: "0" near zero, else a whole number without sign prefix or unit.
juce::String makeToneString (float amount);
// A -1..1 tape bias: "CAL" near zero, else "UNDER 35%" or "OVER 20%".
juce::String makeBiasString (float amount);
// A 0..1 colour amount: "Off" below 0.001, else a whole percentage.
juce::String makeColourString (float amount);

// Frequencies: whole hertz below 1 kHz, kilohertz with at most one decimal above.
juce::String makeHzString (float hz);

// Decibels with one decimal: "-1.0 dB".
juce::String makeDbString (float db);
// A 0..1 cut amount shown as its depth of 30 * sqrt (amount) dB, "Off" below 0.001.
juce::String makeCutDbString (float amount);
// A band gain of value * scale dB: "0.0 dB" within +-0.05 dB, else signed with one decimal.
juce::String makeBandGainString (float value, float scale);

// Filter quality with two decimals; the cleanup variant prefixes "Q ".
juce::String makeQString (float q);
juce::String makeCleanupQString (float q);

// Compressor ratios: one decimal ("3.5:1"), or the ratio step a value falls into ("8:1").
juce::String makeRatioString (float ratio);
juce::String makeRatioStepString (float ratio);
// The ratio step (4, 8, 12 or 20) that a continuous ratio value falls into.
int ratioStepFor (float ratio) noexcept;

// A plain number with seven decimals ("-2.5000000"), for offsets without a unit.
juce::String makePlainNumberString (float value);

// Semitones with one decimal ("12.0 st"), or signed whole semitones ("+5 st", "0" near zero).
juce::String makeSemitoneString (float semitones);
juce::String makeSignedSemitoneString (float semitones);
} // namespace Parameters
