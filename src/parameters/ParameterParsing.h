#pragma once

#include <juce_core/juce_core.h>

// Text-to-value conversions of the plug-in's parameters. They never fail: a text without
// a number reads as 0, and every result is a finite float that the parameter's range then
// clamps. Pure, locale-independent and callable from any thread.
namespace Parameters
{
// The lenient reader: trims, lower-cases, keeps only the characters of
// "0123456789+-.ek" and reads a decimal number from the start of what is left.
float parseNumberLoose (const juce::String& text);

// Percent rows: the typed number divided by 100 ("45%" and "45" both read 0.45).
float parsePercent (const juce::String& text);

// Tone-band gains stored as dB / 12: "+6.0 dB" reads 0.5.
float parseBandGain (const juce::String& text);

// Frequencies: a number in hertz; a "k" after it reads kilohertz ("2.5 kHz" is 2500).
float parseHz (const juce::String& text);

// Ratios: "3.5:1" and "3.5" both read 3.5 (a trailing ":1" is ignored).
float parseRatio (const juce::String& text);

// Stepped ratios: the typed ratio snapped to 4, 8, 12 or 20.
float parseRatioStep (const juce::String& text);

// Tape bias: a signed percentage; also reads its own "CAL", "UNDER 35%" and "OVER 20%".
float parseBias (const juce::String& text);

// Cut amounts: a typed number is a percentage of the range; a text in decibels
// ("15.0 dB", as the parameter shows it) reads back as (dB / 30)^2; "Off" reads 0.
float parseCutDb (const juce::String& text);

// The number at the start of the text after leading white space, without filtering
// any characters ("abc5" reads 0); the safe reader for rows with plain numeric texts.
float parseNumberPlain (const juce::String& text);
} // namespace Parameters
