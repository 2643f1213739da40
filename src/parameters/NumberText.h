#pragma once

#include <juce_core/juce_core.h>

// Locale-independent number forms used by the parameter texts. Hosts may run with a
// decimal-comma locale; these always write and read "." as the decimal point.
namespace Parameters::NumberText
{
// Fixed-point with exactly `decimals` digits, correctly rounded (ties to even),
// keeping the "-" of negative values that round to zero ("-0.0").
juce::String fixed (double value, int decimals);

// Six significant digits, trailing zeros and a trailing point removed ("12.3", "25").
juce::String general (double value);

// Rounded half away from zero to a whole number; "-" only when the result is negative.
juce::String integer (double value);

// Result of reading a decimal number from the start of a text.
struct LeadingNumber
{
    double value = 0.0; // 0 when no number could be read; overflow reads as +-infinity
    size_t length = 0;  // characters consumed; 0 when no number could be read
};

// Reads an optional sign, digits with an optional decimal point and an optional
// exponent ("e", optional sign, digits) from the start of `text`, stopping at the
// first character that cannot continue the number.
LeadingNumber readLeadingNumber (std::string_view text) noexcept;

// Narrows to float without undefined behaviour: non-finite and out-of-range values
// are clamped to the largest finite float of their sign (NaN reads as 0).
float toFloatClamped (double value) noexcept;
} // namespace Parameters::NumberText
