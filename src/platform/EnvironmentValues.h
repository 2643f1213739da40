#pragma once

#include <juce_core/juce_core.h>

#include <limits>
#include <optional>

/** Reading the environment variables that switch diagnostics and safe modes and tune layout and look values.

    Each reader keeps its own table of names, defaults and limits and reads it through these rules:
    - a switch that is on only for the exact text "1";
    - an integer: the decimal integer at the start of the text (blanks before it and a sign allowed; a text without
      leading digits reads as 0), then used as read, clamped to a range, or replaced by the default when it is not
      positive and then raised to a floor;
    - a decimal number, read the same way, optionally clamped.
    An unset variable gives the default. Whether a variable that is set but empty also gives the default, or reads
    as 0, differs between settings: each setting says which.
*/
namespace EnvironmentValues
{
/** The variable's text, or nothing when it is not set (a set but empty variable gives an empty text). */
std::optional<juce::String> read (const char* name);

/** True only when the variable is exactly "1" ("1 " and "01" are off). */
bool isExactlyOne (const char* name);

/** The decimal integer at the start of a text, after any blanks, with an optional sign; 0 when no digit follows.
    Values beyond the int range are limited to it. */
int leadingInteger (const juce::String& text);

/** The decimal number at the start of a text, after any blanks; 0 when there is none or it is not finite. */
double leadingNumber (const juce::String& text);

/** Whether a variable that is set to the empty text counts as set (and reads 0) or as unset (giving the default). */
enum class EmptyText
{
    givesDefault,
    readsZero
};

/** How an integer setting limits what it read. The default is used unchanged. */
struct IntegerLimits
{
    enum class Kind
    {
        asRead,
        clamped,
        positive
    };

    Kind kind = Kind::asRead;
    int low = 0;  // clamped: the lowest value; positive: the floor a positive value is raised to
    int high = 0; // clamped: the highest value

    static constexpr IntegerLimits asRead() { return {}; }
    static constexpr IntegerLimits clamped (int lowest, int highest) { return { Kind::clamped, lowest, highest }; }
    /** A value of 0 or less gives the default; a positive one is raised to the floor. */
    static constexpr IntegerLimits positive (int floor = 1) { return { Kind::positive, floor, 0 }; }
};

/** One integer row of a reader's table. */
struct IntegerSetting
{
    const char* name;
    int fallback;
    IntegerLimits limits = IntegerLimits::asRead();
    EmptyText empty = EmptyText::givesDefault;
};

/** One decimal row of a reader's table; a number read is clamped to low..high. */
struct NumberSetting
{
    const char* name;
    double fallback;
    double low = std::numeric_limits<double>::lowest();
    double high = std::numeric_limits<double>::max();
    EmptyText empty = EmptyText::givesDefault;
};

/** The setting's value from the environment as it is now. */
int readInteger (const IntegerSetting& setting);
double readNumber (const NumberSetting& setting);
} // namespace EnvironmentValues
