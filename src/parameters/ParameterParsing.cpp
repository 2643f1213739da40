#include "parameters/ParameterParsing.h"

#include "parameters/NumberText.h"
#include "parameters/ParameterText.h"

#include <cmath>

namespace Parameters
{
namespace
{
// The text trimmed, lower-cased and reduced to the characters a loose number may use.
std::string looseCharacters (const juce::String& text)
{
    static constexpr std::string_view kept = "0123456789+-.ek";
    std::string result;

    for (auto c : text.trim().toLowerCase())
        if (c < 128 && kept.find ((char) c) != std::string_view::npos)
            result.push_back ((char) c);

    return result;
}
} // namespace

float parseNumberLoose (const juce::String& text)
{
    const auto number = NumberText::readLeadingNumber (looseCharacters (text));
    return NumberText::toFloatClamped (number.value);
}

float parsePercent (const juce::String& text)
{
    return parseNumberLoose (text) / 100.0f;
}

float parseBandGain (const juce::String& text)
{
    return parseNumberLoose (text) / 12.0f;
}

float parseHz (const juce::String& text)
{
    const auto characters = looseCharacters (text);
    const auto number = NumberText::readLeadingNumber (characters);
    const bool kilohertz = number.length > 0 && number.length < characters.size() && characters[number.length] == 'k';

    return NumberText::toFloatClamped (kilohertz ? number.value * 1000.0 : number.value);
}

float parseRatio (const juce::String& text)
{
    return parseNumberLoose (text.upToFirstOccurrenceOf (":", false, false));
}

float parseRatioStep (const juce::String& text)
{
    return (float) ratioStepFor (parseRatio (text));
}

float parseBias (const juce::String& text)
{
    const auto trimmed = text.trim().toLowerCase();

    if (trimmed.startsWith ("under"))
        return -parsePercent (trimmed.substring (5));

    if (trimmed.startsWith ("over"))
        return parsePercent (trimmed.substring (4));

    return parsePercent (trimmed); // "cal" has no number and reads 0
}

float parseCutDb (const juce::String& text)
{
    if (! text.containsIgnoreCase ("db"))
        return parsePercent (text);

    const float depthDb = parseNumberLoose (text.upToFirstOccurrenceOf ("db", false, true));

    if (depthDb <= 0.0f)
        return 0.0f;

    // Any depth shown in decibels stays above the "Off" threshold, so "0.9 dB" reads back
    // as a cut; a depth beyond the 30 dB range reads past 1 and is clamped by the range.
    const float root = std::min (depthDb / 30.0f, 2.0f);
    return std::max (root * root, offThreshold);
}

float parseNumberPlain (const juce::String& text)
{
    const auto trimmed = text.trimStart().toStdString();
    return NumberText::toFloatClamped (NumberText::readLeadingNumber (trimmed).value);
}
} // namespace Parameters
