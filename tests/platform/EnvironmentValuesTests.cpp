/*
 * Checks how settings are read from environment variables as integers, decimals and on/off
 * switches. Each case puts one text, or none, into the same variable through a ScopedEnvironment
 * object and then calls a reader. The tables separate three steps that are easy to mix up: whether
 * the variable counts as given, what number its text yields, and how limits then change that
 * number. A default is returned as it stands, while text that holds no number reads as zero and
 * still goes through the limits.
 */
#include <gtest/gtest.h>

#include "platform/EnvironmentValues.h"
#include "support/ScopedEnvironment.h"

#include <limits>

using namespace EnvironmentValues;

namespace
{
// Shared by all tests here, so a reading must happen while the ScopedEnvironment object of its own
// case is alive.
constexpr const char* variable = "CORVANE_TEST_ENVIRONMENT_VALUE";
// An empty optional stands for a variable that is not set at all, as distinct from one set to the
// empty text.
const std::optional<juce::String> unset;
} // namespace

TEST (EnvironmentValues, IntegerAndDecimalReadingsWithEitherRuleForTheEmptyText)
{
    struct Case
    {
        std::optional<juce::String> value;
        // No text in the table yields the defaults 9 and 9.5, so seeing one of them proves that
        // the default was used.
        int integer, integerEmptyReadsZero;
        double number, numberEmptyReadsZero;
    };
    // A leading number counts and the rest is ignored, so 12abc reads 12. 1e999 splits the
    // readers: the integer stops at the e and gives 1, while the decimal exceeds the range of
    // double and gives 0. Integers too large for int end at its nearest limit instead of wrapping.
    const Case cases[] = {
        { unset, 9, 9, 9.5, 9.5 },
        { "", 9, 0, 9.5, 0.0 },
        { "0", 0, 0, 0.0, 0.0 },
        { "abc", 0, 0, 0.0, 0.0 },
        { "12abc", 12, 12, 12.0, 12.0 },
        { "-5", -5, -5, -5.0, -5.0 },
        { "+3", 3, 3, 3.0, 3.0 },
        { " 7", 7, 7, 7.0, 7.0 },
        { "2.5", 2, 2, 2.5, 2.5 },
        { "99999999999", std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 99999999999.0, 99999999999.0 },
        { "-99999999999", std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), -99999999999.0, -99999999999.0 },
        { "1e999", 1, 1, 0.0, 0.0 },
        { "nan", 0, 0, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        const ScopedEnvironment environment (variable, c.value);
        SCOPED_TRACE (c.value.has_value() ? "\"" + *c.value + "\"" : juce::String ("unset"));
        EXPECT_EQ (readInteger ({ variable, 9 }), c.integer);
        EXPECT_EQ (readInteger ({ variable, 9, IntegerLimits::asRead(), EmptyText::readsZero }), c.integerEmptyReadsZero);
        EXPECT_DOUBLE_EQ (readNumber ({ variable, 9.5 }), c.number);
        // The widest finite limits are spelled out to reach the rule for empty text, which follows
        // them in the initialiser.
        EXPECT_DOUBLE_EQ (readNumber ({ variable, 9.5, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), EmptyText::readsZero }),
                          c.numberEmptyReadsZero);
    }
}

TEST (EnvironmentValues, LimitsApplyToWhatWasReadNotToTheDefault)
{
    struct Case
    {
        IntegerSetting setting;
        std::optional<juce::String> value;
        int expected;
    };
    // Clamping applies to the zero that abc reads as, so the result is 6 and not the default 8.
    const IntegerSetting bay { variable, 8, IntegerLimits::clamped (6, 12) };
    const IntegerSetting overlay { variable, 800, IntegerLimits::clamped (300, 1400) };
    // With positive, a reading of zero or less gives the default, and a smaller positive one is
    // raised to the minimum: -3 gives 30, 20 gives 28 and 45 stays.
    const IntegerSetting rocker { variable, 30, IntegerLimits::positive (28) };
    const IntegerSetting gap { variable, 8, IntegerLimits::positive() };
    const Case cases[] = {
        { bay, "20", 12 },
        { bay, "abc", 6 },
        { bay, unset, 8 },
        { bay, "", 8 },
        { bay, "9", 9 },
        { overlay, "100", 300 },
        { overlay, "5000", 1400 },
        { overlay, "1000", 1000 },
        { rocker, "0", 30 },
        { rocker, "20", 28 },
        { rocker, "-3", 30 },
        { rocker, "abc", 30 },
        { rocker, "45", 45 },
        { rocker, unset, 30 },
        { gap, "1", 1 },
        { gap, "0", 8 },
    };
    for (const auto& c : cases)
    {
        const ScopedEnvironment environment (variable, c.value);
        EXPECT_EQ (readInteger (c.setting), c.expected) << (c.value.has_value() ? "\"" + *c.value + "\"" : juce::String ("unset"))
                                                        << " with the default " << c.setting.fallback;
    }

    // The numbers are the default, the lower limit and the upper limit, in that order.
    const NumberSetting rampMs { variable, 220.0, 180.0, 260.0 };
    const NumberSetting flicker { variable, 0.03, 0.0, 0.08 };
    const std::tuple<NumberSetting, std::optional<juce::String>, double> numberCases[] = {
        { rampMs, "100", 180.0 },
        { rampMs, "1000", 260.0 },
        { rampMs, "abc", 180.0 },
        { rampMs, unset, 220.0 },
        { flicker, "0.5", 0.08 },
        { flicker, "-1", 0.0 },
        { flicker, "0.05", 0.05 },
    };
    for (const auto& [setting, value, expected] : numberCases)
    {
        const ScopedEnvironment environment (variable, value);
        EXPECT_DOUBLE_EQ (readNumber (setting), expected) << value.value_or ("unset");
    }
}

// The whole text is compared and not parsed: 01 or a 1 with a space beside it leaves the switch
// off, although the integer reader would accept it.
TEST (EnvironmentValues, SwitchesAreOnOnlyForExactlyOne)
{
    const std::pair<std::optional<juce::String>, bool> cases[] = {
        { "1", true },
        { "1 ", false },
        { " 1", false },
        { "01", false },
        { "10", false },
        { "0", false },
        { "true", false },
        { "", false },
        { unset, false },
    };
    for (const auto& [value, on] : cases)
    {
        const ScopedEnvironment environment (variable, value);
        EXPECT_EQ (isExactlyOne (variable), on) << value.value_or ("unset");
    }
}

TEST (EnvironmentValues, ReadTellsUnsetFromEmpty)
{
    {
        const ScopedEnvironment environment (variable, unset);
        EXPECT_FALSE (read (variable).has_value());
    }
    const ScopedEnvironment environment (variable, "");
    // ASSERT ends the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE (read (variable).has_value());
    EXPECT_TRUE (read (variable)->isEmpty());
}
