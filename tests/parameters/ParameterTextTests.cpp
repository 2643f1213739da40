/*
 * Checks the exact text that the parameter formatters give for sample values. One table pairs a
 * formatter with an input and the string it must return, and a single loop runs all rows, so a new
 * example needs no new test code. Formatters that need a second argument are wrapped into
 * one-argument functions first, so that they fit the table. Many rows sit just beside the points
 * where a format changes, which pins down those thresholds as well as the rounding. A second test
 * covers small negative inputs, where rounding could leave a minus sign before a zero.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "parameters/ParameterText.h"

#include <functional>

namespace
{
// Rows fill the members by position, so the order here must match the table.
struct TextCase
{
    // Serves as the label in a failure message and takes no part in choosing the formatter.
    const char* family;
    // std::function gives plain functions and the band gain wrappers one type, as long as each can
    // be called with a single float.
    std::function<juce::String (float)> format;
    float value;
    const char* expected;
};

// Binds the factor that turns the stored value into dB: 0.25 * 12 reads +3.0 dB.
juce::String bandGain12 (float v) { return Parameters::makeBandGainString (v, 12.0f); }
// With a factor of 1 the value is already in dB, so 18 reads +18.0 dB.
juce::String bandGain1 (float v) { return Parameters::makeBandGainString (v, 1.0f); }
} // namespace

TEST (ParameterText, EveryFamilyFormatsItsExamples)
{
    using namespace Parameters;
    // Unit and decimals follow from the value before rounding. 9.96 ms is below 10, so it keeps
    // one decimal and reads 10.0 ms, while 10 reads 10 ms; 999.6 stays in Hz as 1000 Hz, while
    // 1000 reads 1 kHz. In kHz a zero decimal is dropped, so 1049 reads 1 kHz. The cut in dB
    // matches 30 times the square root of the value: 0.25 gives 15.0, and 0.001 gives 0.949, shown
    // as 0.9. Ratio steps change at 6, 10 and 16, each bound belonging to the higher step.
    const TextCase cases[] = {
        { "ms", makeMsString, 0.08f, "0.08 ms" },
        { "ms", makeMsString, 1.5f, "1.5 ms" },
        { "ms", makeMsString, 9.96f, "10.0 ms" },
        { "ms", makeMsString, 120.0f, "120 ms" },
        { "ms", makeMsString, 0.999f, "1.00 ms" },
        { "ms", makeMsString, 1.0f, "1.0 ms" },
        { "ms", makeMsString, 10.0f, "10 ms" },
        { "ms", makeMsString, 0.0f, "0.00 ms" },
        { "ms", makeMsString, 257.5f, "258 ms" }, // halves round away from zero
        { "percent01", makePercentString01, -0.2f, "0%" },
        { "percent01", makePercentString01, 0.333f, "33%" },
        { "percent01", makePercentString01, 1.3f, "100%" },
        { "percent01", makePercentString01, 0.0f, "0%" },
        { "percent01", makePercentString01, 0.5f, "50%" },
        { "percent01", makePercentString01, 0.095f, "10%" },
        { "hz", makeHzString, 80.0f, "80 Hz" },
        { "hz", makeHzString, 999.6f, "1000 Hz" },
        { "hz", makeHzString, 1049.0f, "1 kHz" },
        { "hz", makeHzString, 2500.0f, "2.5 kHz" },
        { "hz", makeHzString, 20000.0f, "20 kHz" },
        { "hz", makeHzString, 1000.0f, "1 kHz" },
        { "hz", makeHzString, 999.4f, "999 Hz" },
        { "hz", makeHzString, 6500.0f, "6.5 kHz" },
        { "hz", makeHzString, 16000.0f, "16 kHz" },
        { "hz", makeHzString, 1960.0f, "2 kHz" },
        { "hz", makeHzString, 1940.0f, "1.9 kHz" },
        { "db", makeDbString, -1.0f, "-1.0 dB" },
        { "db", makeDbString, 0.0f, "0.0 dB" },
        { "db", makeDbString, 18.0f, "18.0 dB" },
        { "db", makeDbString, -0.04f, "-0.0 dB" }, // the sign stays when a negative value rounds to zero
        { "db", makeDbString, 0.25f, "0.2 dB" },   // exact ties go to the even digit
        { "db", makeDbString, 0.75f, "0.8 dB" },
        { "shortMs", makeShortMsString, 0.1f, "0.1 ms" },
        { "shortMs", makeShortMsString, 1.5f, "1.5 ms" },
        { "shortMs", makeShortMsString, 25.0f, "25 ms" },
        { "tenthMs", makeTenthMsString, 2.0f, "2.0 ms" },
        { "tenthMs", makeTenthMsString, 0.0f, "0.0 ms" },
        { "widePercent", makeWidePercentString, 0.45f, "45%" },
        { "widePercent", makeWidePercentString, 2.0f, "200%" },
        { "widePercent", makeWidePercentString, 2.5f, "250%" },
        { "signedPercent", makeSignedPercentString, 0.005f, "0" },
        { "signedPercent", makeSignedPercentString, 0.123f, "+12.3%" },
        { "signedPercent", makeSignedPercentString, -0.25f, "-25%" },
        { "signedPercent", makeSignedPercentString, 1.0f / 3.0f, "+33.3333%" },
        { "signedPercentInt", makeSignedPercentIntString, 0.35f, "+35%" },
        { "signedPercentInt", makeSignedPercentIntString, -1.0f, "-100%" },
        { "signedPercentInt", makeSignedPercentIntString, -0.009f, "0" },
        { "signedAmount", makeSignedAmountString, 0.35f, "+35" },
        { "signedAmount", makeSignedAmountString, -1.0f, "-100" },
        { "signedAmount", makeSignedAmountString, 0.0f, "0" },
        { "tone", makeToneString, 0.35f, "35" },
        { "tone", makeToneString, -1.0f, "-100" },
        { "tone", makeToneString, 0.009f, "0" },
        { "bias", makeBiasString, 0.005f, "CAL" },
        { "bias", makeBiasString, -0.35f, "UNDER 35%" },
        { "bias", makeBiasString, 0.2f, "OVER 20%" },
        { ParameterIds::cleanupQ, makeCleanupQString, 1.0f, "Q 1.00" },
        { "q", makeQString, 0.707f, "0.71" },
        { "q", makeQString, 1.0f, "1.00" },
        { "cutDb", makeCutDbString, 0.0f, "Off" },
        { "cutDb", makeCutDbString, 0.25f, "15.0 dB" },
        { "cutDb", makeCutDbString, 1.0f, "30.0 dB" },
        { "cutDb", makeCutDbString, 0.0009f, "Off" },
        { "cutDb", makeCutDbString, 0.001f, "0.9 dB" },
        { "cutDb", makeCutDbString, -0.5f, "Off" }, // compares the value, not its magnitude
        { "colour", makeColourString, 0.0f, "Off" },
        { "colour", makeColourString, 0.25f, "25%" },
        { "colour", makeColourString, 1.4f, "100%" },
        { "bandGain12", bandGain12, 0.25f, "+3.0 dB" },
        { "bandGain12", bandGain12, -0.5f, "-6.0 dB" },
        { "bandGain12", bandGain12, 0.003f, "0.0 dB" },
        { "bandGain12", bandGain12, 0.004f, "0.0 dB" },
        { "bandGain12", bandGain12, 0.005f, "+0.1 dB" },
        { "bandGain1", bandGain1, 0.04f, "0.0 dB" },
        { "bandGain1", bandGain1, 18.0f, "+18.0 dB" },
        { "bandGain1", bandGain1, -6.0f, "-6.0 dB" },
        { "ratio", makeRatioString, 3.5f, "3.5:1" },
        { "ratioStep", makeRatioStepString, 5.9f, "4:1" },
        { "ratioStep", makeRatioStepString, 6.0f, "8:1" },
        { "ratioStep", makeRatioStepString, 9.9f, "8:1" },
        { "ratioStep", makeRatioStepString, 10.0f, "12:1" },
        { "ratioStep", makeRatioStepString, 15.9f, "12:1" },
        { "ratioStep", makeRatioStepString, 16.0f, "20:1" },
        { "semitone", makeSemitoneString, 12.0f, "12.0 st" },
        { "signedSemitone", makeSignedSemitoneString, 0.49f, "0" },
        { "signedSemitone", makeSignedSemitoneString, 0.5f, "+1 st" },
        { "signedSemitone", makeSignedSemitoneString, -12.0f, "-12 st" },
        { "signedSemitone", makeSignedSemitoneString, 7.4f, "+7 st" },
        { "signedSemitone", makeSignedSemitoneString, -0.5f, "-1 st" },
    };

    // All rows share this assertion, so the message must name the family and the input. EXPECT
    // lets the remaining rows run after a mismatch.
    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), c.expected) << c.family << " of " << c.value;
}

TEST (ParameterText, WholeNumbersNeverShowANegativeZero)
{
    // A value below 1 gets two decimals, negative ones included, so nothing rounds to zero here
    // and the minus sign stays.
    EXPECT_EQ (Parameters::makeMsString (-0.4f), "-0.40 ms");
    // This is -0.4 percent, which rounds to zero and must lose its sign.
    EXPECT_EQ (Parameters::makeWidePercentString (-0.004f), "0%");
    EXPECT_EQ (Parameters::makeHzString (-0.3f), "0 Hz");
}
