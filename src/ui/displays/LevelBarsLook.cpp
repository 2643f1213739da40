/*
 * Builds the look from environment variables, each with its own fallback, and words the debug line
 * from the result. The fallbacks equal the header's initial values, so both need changing
 * together.
 */
#include "ui/displays/LevelBarsLook.h"

#include "platform/EnvironmentValues.h"

#include <cmath>
#include <limits>

namespace
{
using namespace EnvironmentValues;

/** An integer switch: on when the whole number its text begins with is not 0. */
bool switchOn (const char* name)
{
    return readInteger ({ name, 0 }) != 0;
}

// Without bounds given, the range is that of a double, so the value is in effect unlimited.
float number (const char* name, double fallback, double low = std::numeric_limits<double>::lowest(), double high = std::numeric_limits<double>::max())
{
    return (float) readNumber ({ name, fallback, low, high });
}

int wholePixels (const char* name, double fallback)
{
    // Halves round away from zero: 4.5 becomes 5 and -4.5 becomes -5.
    return (int) std::lround (number (name, fallback));
}
} // namespace

LevelBarsLook LevelBarsLook::fromEnvironment()
{
    LevelBarsLook look;
    // Read first, because the four switches after it are also turned on by debug; test mode is
    // not.
    look.debug = switchOn ("CV_METER_DEBUG");
    look.noRails = switchOn ("CV_METER_NO_RAILS") || look.debug;
    look.noGlass = switchOn ("CV_METER_NO_GLASS") || look.debug;
    look.outlines = switchOn ("CV_METER_DEBUG_OUTLINES") || look.debug;
    look.forceOn = switchOn ("CV_METER_FORCE_DB_ON") || look.debug;
    look.testMode = switchOn ("CV_METER_TEST_MODE");
    look.forceDb = number ("CV_METER_FORCE_DB", -12.0);
    look.testDb = { number ("CV_METER_TEST_DB_L", -12.0), number ("CV_METER_TEST_DB_R", -6.0) };
    look.testPeakDb = { number ("CV_METER_TEST_PEAK_L", -3.0), number ("CV_METER_TEST_PEAK_R", 0.0) };

    look.labelMajorA = number ("CV_SCALE_LABEL_MAJOR_A", 0.72);
    look.labelZeroA = number ("CV_SCALE_LABEL_ZERO_A", 0.88);
    look.tickMinorA = number ("CV_SCALE_TICK_MINOR_A", 0.12);
    look.gridMajorA = number ("CV_SCALE_GRID_MAJOR_A", 0.012);
    look.gridMinorA = number ("CV_SCALE_GRID_MINOR_A", 0.005);
    look.peakA = number ("CV_METER_PEAK_A", 0.95, 0.7, 1.0);
    look.peakGlowA = number ("CV_METER_PEAK_GLOW_A", 0.22, 0.06, 0.28);

    look.trackOuterA = number ("CV_METER_TRACK_OUTER_A", 0.05);
    look.trackInnerA = number ("CV_METER_TRACK_INNER_A", 0.09);
    look.glowFloor = number ("CV_METER_GLOW_FLOOR", 0.06, 0.0, 0.1);
    // The four spreads have no bounds here, so negative values can come through to the drawing.
    look.bloomTightX = wholePixels ("CV_METER_BLOOM_TIGHT_X", 5.0);
    look.bloomTightY = wholePixels ("CV_METER_BLOOM_TIGHT_Y", 3.0);
    look.bloomWideX = wholePixels ("CV_METER_BLOOM_WIDE_X", 12.0);
    look.bloomWideY = wholePixels ("CV_METER_BLOOM_WIDE_Y", 7.0);
    look.bloomTightA = number ("CV_METER_BLOOM_TIGHT_A", 1.0, 0.0, 2.0);
    look.bloomWideA = number ("CV_METER_BLOOM_WIDE_A", 1.0, 0.0, 2.0);
    look.coreStripW = number ("CV_METER_CORE_STRIP_W", 1.6, 1.0, 2.4);
    look.coreStripA0 = number ("CV_METER_CORE_STRIP_A0", 0.06, 0.02, 0.1);
    look.coreStripA1 = number ("CV_METER_CORE_STRIP_A1", 0.14, 0.08, 0.22);
    look.ledBedDark = number ("CV_METER_LED_BED_DARK", 0.07, 0.05, 0.14);
    look.ledBedTopMul = number ("CV_METER_LED_BED_TOP_MUL", 0.55, 0.35, 0.8);
    // Unlike the bloom alphas above, the two pass opacities are not bounded.
    look.bloomPass1A = number ("CV_METER_BLOOM_PASS1_A", 1.0);
    look.bloomPass2A = number ("CV_METER_BLOOM_PASS2_A", 0.45);
    look.glassTopA = number ("CV_METER_GLASS_TOP_A", 0.12, 0.0, 0.2);
    look.glassDiagA = number ("CV_METER_GLASS_DIAG_A", 0.08, 0.0, 0.2);
    return look;
}

std::optional<LevelBarsLook::Label> LevelBarsLook::debugLabel() const
{
    // Test mode is asked first, so its line replaces the debug one when both are on.
    if (testMode)
    {
        // The limits keep the cast within an int's range, beyond which converting a float is
        // undefined; -12.7 shows as -12.
        const auto whole = [] (float db) // truncated toward zero
        { return juce::String ((int) juce::jlimit (-1.0e9f, 1.0e9f, db)); };
        return Label { "TEST L=" + whole (testDb[0]) + " R=" + whole (testDb[1]) + " PkL=" + whole (testPeakDb[0]) + " PkR=" + whole (testPeakDb[1]),
                       juce::Colour (0xe600ffff) };
    }
    // Switches turned on singly, such as noRails without debug, show no line.
    if (! debug)
        return std::nullopt;
    // With debug on and no forced level set, the text from fromEnvironment's look is "DBG
    // FORCE_DB=-12.0 NO_RAILS NO_GLASS"; outlines are not mentioned in it.
    juce::String text ("DBG");
    if (forceOn)
        text << " FORCE_DB=" << juce::String (forceDb, 1);
    if (noRails)
        text << " NO_RAILS";
    if (noGlass)
        text << " NO_GLASS";
    return Label { text, juce::Colour (0xd9ff00ff) };
}
