/*
 * Feeds texts to the readers that turn typed parameter text into floats and checks the numbers
 * they return. The tables of cases go through expectAll, which asks for a finite result as well as
 * the expected one. The tests move from the general reader and its limits to the scaling, snapping
 * and display words that particular readers add. A text without a number reads as zero and raises
 * no error, so a caller cannot tell junk from a typed 0.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterParsing.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
constexpr float largest = std::numeric_limits<float>::max();

// The reader's name serves the failure messages only. The text is a bare pointer, so a string
// behind c_str() must live until expectAll returns.
struct ParseCase
{
    const char* reader;
    std::function<float (const juce::String&)> parse;
    const char* text;
    float expected;
};

void expectAll (std::initializer_list<ParseCase> cases)
{
    for (const auto& c : cases)
    {
        // One text holds a typographic minus, which takes several bytes in UTF-8, so the bytes
        // must be decoded as such.
        const float result = c.parse (juce::String::fromUTF8 (c.text));
        // Needed beside the comparison: EXPECT_FLOAT_EQ accepts a few units in the last place, and
        // infinity is the very next step after the largest float, so an overflow would pass as
        // equal to it.
        EXPECT_TRUE (std::isfinite (result)) << c.reader << " of \"" << c.text << "\"";
        EXPECT_FLOAT_EQ (result, c.expected) << c.reader << " of \"" << c.text << "\"";
    }
}
} // namespace

TEST (ParameterParsing, LooseReaderKeepsOnlyNumberCharacters)
{
    const auto loose = Parameters::parseNumberLoose;
    expectAll ({
        { "loose", loose, "  -3.5 dB ", -3.5f },
        { "loose", loose, "+12%", 12.0f },
        { "loose", loose, "abc", 0.0f },
        { "loose", loose, "1e3", 1000.0f },
        { "loose", loose, ".5", 0.5f },
        { "loose", loose, "7.5 IPS", 7.5f },
        { "loose", loose, "2E-2", 0.02f },
        { "loose", loose, "5.", 5.0f },
        { "loose", loose, "-.5", -0.5f },
        { "loose", loose, "1.2.3", 1.2f },
        { "loose", loose, "1,000", 1000.0f }, // grouping commas are dropped, never read as a decimal point
        { "loose", loose, "12k", 12.0f },     // reading stops at the "k"
        { "loose", loose, "\t 7 \n", 7.0f },
        { "loose", loose, "Q 1.00", 1.0f },
        { "loose", loose, "−3", 3.0f }, // a typographic minus is not a sign character
        { "loose", loose, "1e", 1.0f }, // an exponent without digits is ignored
        { "loose", loose, "1e+", 1.0f },
    });
}

TEST (ParameterParsing, TextsWithoutANumberReadZero)
{
    const auto loose = Parameters::parseNumberLoose;
    // The letter e is the exponent mark, so "e5" lacks the digits before it and reads 0, whereas
    // the Q in "Q 1.00" is passed over. A second sign spoils the number too.
    expectAll ({
        { "loose", loose, "", 0.0f },
        { "loose", loose, "-", 0.0f },
        { "loose", loose, "+", 0.0f },
        { "loose", loose, "e", 0.0f },
        { "loose", loose, ".", 0.0f },
        { "loose", loose, "e5", 0.0f },
        { "loose", loose, "+-3", 0.0f },
        { "loose", loose, "--3", 0.0f },
        { "loose", loose, "Off", 0.0f },
        { "loose", loose, "nan", 0.0f },
        { "loose", loose, "inf", 0.0f },
    });
}

TEST (ParameterParsing, HostileNumbersClampToFiniteFloats)
{
    // A thousand nines exceed even a double, which ends near 1.8e308; the fraction below is
    // 1e-601, under the smallest double.
    const std::string manyDigits (1000, '9');
    const std::string tinyFraction = "0." + std::string (600, '0') + "1";
    const auto loose = Parameters::parseNumberLoose;

    // 1e40 overflows a float but not a double, 1e400 overflows both, and 0.000001e310 is 1e304,
    // which fits a double although 1e310 alone does not. The percent case expects largest / 100,
    // so the limit acts before the division; "1e40 kHz" must still be within the limit after the
    // factor of 1000.
    expectAll ({
        { "loose", loose, "1e40", largest },
        { "loose", loose, "-1e40", -largest },
        { "loose", loose, "1e400", largest },
        { "loose", loose, "-1e400", -largest },
        { "loose", loose, "1e-400", 0.0f },
        { "loose", loose, "1e-50", 0.0f },
        { "loose", loose, "1e99999999999999999999999", largest }, // the exponent must not overflow
        { "loose", loose, "1e-99999999999999999999999", 0.0f },
        { "loose", loose, manyDigits.c_str(), largest },
        { "loose", loose, tinyFraction.c_str(), 0.0f },
        { "loose", loose, "0.000001e310", largest },
        { "loose", loose, "100000e-320", 0.0f },
        { "percent", Parameters::parsePercent, "1e40", largest / 100.0f },
        { "hz", Parameters::parseHz, "1e40 kHz", largest },
        { "cutDb", Parameters::parseCutDb, "1e40 dB", 4.0f },
        { "plain", Parameters::parseNumberPlain, "1e40", largest },
        { "plain", Parameters::parseNumberPlain, "nan", 0.0f },
        { "plain", Parameters::parseNumberPlain, "-inf", 0.0f },
    });
}

TEST (ParameterParsing, FamilyReadersScaleAndSnap)
{
    using namespace Parameters;
    // Percent divides by 100 and band gain by 12, so "+6.0 dB" gives 0.5. Ratio steps go to the
    // nearest of 4, 8, 12 and 20: 14 is closer to 12, while 16 lies midway between 12 and 20 and
    // goes up. "abc" reads 0 and so lands on 4.
    expectAll ({
        { "percent", parsePercent, "45%", 0.45f },
        { "percent", parsePercent, "35", 0.35f },
        { "bandGain", parseBandGain, "+6.0 dB", 0.5f },
        { "bandGain", parseBandGain, "-3", -0.25f },
        { "ratioStep", parseRatioStep, "9", 8.0f },
        { "ratioStep", parseRatioStep, "14", 12.0f },
        { "ratioStep", parseRatioStep, "3", 4.0f },
        { "ratioStep", parseRatioStep, "16", 20.0f },
        { "ratioStep", parseRatioStep, "abc", 4.0f },
        { "plain", parseNumberPlain, "  2.5", 2.5f },
        { "plain", parseNumberPlain, "-7.25 dB", -7.25f },
        { "plain", parseNumberPlain, "abc5", 0.0f }, // reads only a number at the start, as typed
    });
}

// Texts that the parameters display themselves read back as the value they show, while
// plain numbers keep their usual meaning.
TEST (ParameterParsing, ReadersAcceptTheirOwnDisplayTexts)
{
    using namespace Parameters;
    // If the colon were dropped like a grouping comma, "4:1" would read as 41. The cut cases with
    // a dB unit fit (dB / 30) squared, so 15 dB gives 0.25, while a bare 25 is a percentage. By
    // that rule 0.9 dB would be 0.0009, but 0.001 is expected. For bias, UNDER makes the
    // percentage negative, in either letter case.
    expectAll ({
        { "hz", parseHz, "2.5 kHz", 2500.0f },
        { "hz", parseHz, "20 kHz", 20000.0f },
        { "hz", parseHz, "1.5K", 1500.0f },
        { "hz", parseHz, "80 Hz", 80.0f },
        { "hz", parseHz, "1000 Hz", 1000.0f },
        { "hz", parseHz, "2.5", 2.5f },
        { "hz", parseHz, "k", 0.0f },
        { "ratio", parseRatio, "3.5:1", 3.5f },
        { "ratio", parseRatio, "4:1", 4.0f },
        { "ratio", parseRatio, "41", 41.0f },
        { "ratioStep", parseRatioStep, "4:1", 4.0f },
        { "ratioStep", parseRatioStep, "12:1", 12.0f },
        { "ratioStep", parseRatioStep, "20:1", 20.0f },
        { "bias", parseBias, "CAL", 0.0f },
        { "bias", parseBias, "UNDER 35%", -0.35f },
        { "bias", parseBias, "OVER 20%", 0.2f },
        { "bias", parseBias, " under 5 ", -0.05f },
        { "bias", parseBias, "-35", -0.35f },
        { "bias", parseBias, "35%", 0.35f },
        { "cutDb", parseCutDb, "15.0 dB", 0.25f },
        { "cutDb", parseCutDb, "30.0 dB", 1.0f },
        { "cutDb", parseCutDb, "0.9 dB", 0.001f }, // still a cut, not "Off"
        { "cutDb", parseCutDb, "-3 dB", 0.0f },
        { "cutDb", parseCutDb, "Off", 0.0f },
        { "cutDb", parseCutDb, "25", 0.25f },
        { "cutDb", parseCutDb, "25%", 0.25f },
    });
}
