/*
 * Calls the component's functions with a handle and checks the status codes and texts that come
 * back. Texts are written into a buffer that the caller supplies with its size. The tests that run
 * through a table make a new component for each case, so no value carries over from one to the
 * next. Where a call must be refused, the parameter's text is read before and after it to show
 * that the value has not moved.
 */
#include <gtest/gtest.h>

#include "host/HostComponent.h"
#include "support/ParameterTreeHost.h"

#include <limits>

// The component interface as a host drives it: state blocks and typed parameter values.

namespace
{
// Owns one component, from the factory call to the disposal at the end of its scope. Use it in
// place or by reference, since a copy would share a handle that is to be disposed of once.
struct Component
{
    CorvaneComponent* handle = CorvaneAUFactory (nullptr);
    ~Component() { corvaneDispose (handle); }

    juce::String status() const
    {
        // Zeroed first, so that a call that writes nothing reads as an empty text.
        char text[256] {};
        corvaneGetStateStatus (handle, text, (int32_t) sizeof (text));
        return juce::String::fromUTF8 (text);
    }

    juce::String text (const char* identifier) const
    {
        // The returned status is not looked at here. For an identifier that does not exist, the
        // comparison before and after only needs the same text twice.
        char text[256] {};
        corvaneGetParameterText (handle, identifier, text, (int32_t) sizeof (text));
        return juce::String::fromUTF8 (text);
    }
};
} // namespace

TEST (HostComponent, EveryStateBlockReachesTheRestoreAndIsRefusedWithItsReason)
{
    // Only this one byte lies behind the pointer, so a block that claims more has to be refused by
    // its size, without its data being read.
    const char oneByte = 'V';
    struct Case
    {
        const char* what;
        const void* data;
        int64_t size;
        const char* status;
    };
    // The null block also has size 0 but must be reported as null, so that reason comes before the
    // empty one. The oversized case is 2147483657 bytes; cut to 32 bits it would turn into
    // -2147483639 and be reported as empty instead.
    const Case cases[] = {
        { "empty block", &oneByte, 0, "Rejected empty state data" },
        { "negative size", &oneByte, -5, "Rejected empty state data" },
        { "null block", nullptr, 0, "Rejected null state data" },
        { "size beyond 32 bits", &oneByte, (int64_t) std::numeric_limits<int>::max() + 10, "Rejected oversized state data" },
        { "one byte", &oneByte, 1, "Rejected malformed state data" },
    };
    for (const auto& c : cases)
    {
        Component component;
        // Sets a value first, so the comparison afterwards covers one that the host has typed.
        ASSERT_EQ (corvaneSetParameterText (component.handle, "inputGainDb", "-7"), corvaneOk);
        const auto before = component.text ("inputGainDb");

        EXPECT_EQ (corvaneSetState (component.handle, c.data, c.size), corvaneStateRejected) << c.what;
        EXPECT_EQ (component.status(), c.status) << c.what;
        EXPECT_EQ (component.text ("inputGainDb"), before) << c.what;
    }
}

TEST (HostComponent, TypedValuesGoToTheParametersOwnReader)
{
    ParameterTreeHost reference;
    auto ownReading = [&reference] (const char* identifier, const char* text)
    {
        // Goes from text to normalised value and back to text, so the expected text has the
        // parameter's own rounding and unit.
        auto& parameter = reference.parameter (identifier);
        return parameter.getText (parameter.getValueForText (text), 256);
    };

    struct Case
    {
        const char* identifier;
        const char* text;
        const char* shown; // nullptr: whatever the parameter's own reader makes of the text
    };
    // Item names match in either case, and an item can also be given by its index from 0: "1" is
    // POST, the second mode. A tape bias may be typed as a signed percentage, so "-35%" is shown
    // as "UNDER 35%".
    const Case cases[] = {
        { "tapeBias", "CAL", "CAL" },
        { "tapeBias", "UNDER 35%", "UNDER 35%" },
        { "tapeBias", "OVER 20%", "OVER 20%" },
        { "tapeBias", "cal", "CAL" },
        { "inputGainDb", "-3", nullptr },
        { "inputGainDb", " +6.5 dB", nullptr },
        { "inputGainDb", ".5", nullptr },
        { "inputHpfHz", "2.5 kHz", nullptr },
        { "inputHpfHz", "2.5k", nullptr },
        { "inputHpfHz", "800hz", nullptr },
        { "inputGainDb", "-3dB", nullptr },
        { "cleanGateAmount", "45 %", nullptr },
        { "tapeBias", "-35%", "UNDER 35%" },
        { "levelRatio", "4.5:1", nullptr },
        { "inputGainDb", "1e1", nullptr },
        { "mode", "live", "LIVE" },
        { "mode", "1", "POST" },
        { "micPreType", "Solid State", "SOLID STATE" },
        { "tuningKey", "C#", "C#" },
        { "globalBypass", "on", "On" },
        { "globalBypass", "0", "Off" },
    };
    for (const auto& c : cases)
    {
        Component component;
        ASSERT_EQ (corvaneSetParameterText (component.handle, c.identifier, c.text), corvaneOk) << c.identifier << "=" << c.text;
        const auto expected = c.shown != nullptr ? juce::String (c.shown) : ownReading (c.identifier, c.text);
        EXPECT_EQ (component.text (c.identifier), expected) << c.identifier << "=" << c.text;
    }
}

TEST (HostComponent, UnknownIdentifiersUnnamedItemsAndTextsThatAreNoNumbersAreRefused)
{
    struct Case
    {
        const char* identifier;
        const char* text;
        int status;
    };
    // The status depends on the kind of parameter: an unknown item of a choice or switch is an
    // invalid argument, while unreadable text for a numeric one is not a number. Mode "2" is one
    // past the last index, as there are two modes. The tape bias counts as numeric although it
    // takes words, and "CALM" shows that "CAL" must match as a whole.
    const Case cases[] = {
        { "warpDrive", "1", corvaneNotFound },
        { "mode", "TURBO", corvaneInvalidArgument },
        { "mode", "2", corvaneInvalidArgument },
        { "mode", "", corvaneInvalidArgument },
        { "tuningKey", "H", corvaneInvalidArgument },
        { "globalBypass", "maybe", corvaneInvalidArgument },
        { "inputGainDb", "abc", corvaneNotANumber },
        { "inputGainDb", "x5", corvaneNotANumber },
        { "inputGainDb", "", corvaneNotANumber },
        { "inputGainDb", "dB", corvaneNotANumber },
        { "tapeBias", "CALM", corvaneNotANumber },
        // One number at most with its unit: nothing glued to it across a separator, no other unit, no second number.
        { "inputGainDb", "3,5", corvaneNotANumber },
        { "inputGainDb", "1/2", corvaneNotANumber },
        { "inputGainDb", "2 3", corvaneNotANumber },
        { "inputGainDb", "3 dB 5", corvaneNotANumber },
        { "inputGainDb", "3-4", corvaneNotANumber },
        { "inputGainDb", "3 ms", corvaneNotANumber },
        { "inputGainDb", "1e", corvaneNotANumber },
        { "inputHpfHz", "2.5 kHz 3", corvaneNotANumber },
        { "inputHpfHz", "2 keys", corvaneNotANumber },
        { "levelRatio", "4:1:1", corvaneNotANumber },
    };
    for (const auto& c : cases)
    {
        Component component;
        // Taken from the new component, so this is the value it starts with.
        const auto before = component.text (c.identifier);
        EXPECT_EQ (corvaneSetParameterText (component.handle, c.identifier, c.text), c.status) << c.identifier << "=" << c.text;
        EXPECT_EQ (component.text (c.identifier), before) << c.identifier << "=" << c.text;
    }
}

TEST (HostComponent, SaysWhatEachKindOfParameterTakes)
{
    Component component;
    const auto values = [&component] (const char* identifier)
    {
        char text[512] {};
        // EXPECT is needed here because ASSERT returns without a value, which a lambda that
        // returns text does not allow.
        EXPECT_EQ (corvaneGetParameterValues (component.handle, identifier, text, (int32_t) sizeof (text)), corvaneOk) << identifier;
        return juce::String::fromUTF8 (text);
    };
    // A numeric parameter gives its range with units, while a choice or switch gives its items in
    // index order.
    EXPECT_EQ (values ("inputGainDb"), "-24.0 dB to 24.0 dB");
    EXPECT_EQ (values ("mode"), "LIVE, POST");
    EXPECT_EQ (values ("globalBypass"), "Off, On");

    char text[16] {};
    EXPECT_EQ (corvaneGetParameterValues (component.handle, "warpDrive", text, (int32_t) sizeof (text)), corvaneNotFound);
    // The identifier is a valid one, so only the null handle can be the reason for the refusal.
    EXPECT_EQ (corvaneGetParameterValues (nullptr, "mode", text, (int32_t) sizeof (text)), corvaneInvalidHandle);
}
