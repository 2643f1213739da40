/*
 * Turns parameter values into display text, putting units, signs and words such as "Off" or "CAL"
 * around digits written by the NumberText formatters. Functions with a special text near zero test
 * for it before formatting any digits. The parsing side shares offThreshold and ratioStepFor with
 * this code, so a change to either moves both what is shown and what typed text reads back as.
 */
#include "parameters/ParameterText.h"

#include "parameters/NumberText.h"

#include <cmath>

namespace Parameters
{
using NumberText::fixed;
using NumberText::general;
using NumberText::integer;

namespace
{
// "0" near zero, else the sign ("+" for positive values) followed by the digits.
template <typename Digits>
juce::String signedOrZero (float value, float zeroBand, Digits&& digits)
{
    if (std::abs (value) < zeroBand)
        return "0";

    // A negative value brings its own minus sign from the digits, so only the plus is added here.
    return (value > 0.0f ? "+" : "") + digits();
}
} // namespace

juce::String makeMsString (float ms)
{
    if (ms < 1.0f)
        return fixed (ms, 2) + " ms";

    if (ms < 10.0f)
        return fixed (ms, 1) + " ms";

    return integer (ms) + " ms";
}

juce::String makeShortMsString (float ms)
{
    // From 10 ms up, makeMsString takes its whole-millisecond branch, so the two formats differ
    // only below 1 ms.
    return ms < 10.0f ? fixed (ms, 1) + " ms" : makeMsString (ms);
}

juce::String makeTenthMsString (float ms)
{
    return fixed (ms, 1) + " ms";
}

juce::String makePercentString01 (float amount)
{
    const float percent = amount < 0.0f ? 0.0f : std::min (amount, 1.0f) * 100.0f;
    return integer (percent) + "%";
}

juce::String makeWidePercentString (float amount)
{
    return integer (amount * 100.0f) + "%";
}

juce::String makeSignedPercentString (float amount)
{
    // The zero band applies to the unscaled amount: 0.005 shows "0", not "+0.5%".
    return signedOrZero (amount, 0.01f, [&]
                         { return general (amount * 100.0f) + "%"; });
}

juce::String makeSignedPercentIntString (float amount)
{
    return signedOrZero (amount, 0.01f, [&]
                         { return integer (amount * 100.0f) + "%"; });
}

juce::String makeSignedAmountString (float amount)
{
    return signedOrZero (amount, 0.01f, [&]
                         { return integer (amount * 100.0f); });
}

juce::String makeToneString (float amount)
{
    if (std::abs (amount) < 0.01f)
        return "0";

    return integer (amount * 100.0f);
}

juce::String makeBiasString (float amount)
{
    if (std::abs (amount) < 0.01f)
        return "CAL";

    // The word replaces the minus sign, hence the negation; parseBias turns "UNDER 35%" back into
    // -0.35.
    if (amount < 0.0f)
        return "UNDER " + integer (-amount * 100.0f) + "%";

    return "OVER " + integer (amount * 100.0f) + "%";
}

juce::String makeColourString (float amount)
{
    if (amount < offThreshold)
        return "Off";

    return integer (std::min (amount, 1.0f) * 100.0f) + "%";
}

juce::String makeHzString (float hz)
{
    if (hz < 1000.0f)
        return integer (hz) + " Hz";

    const float khz = hz / 1000.0f;

    // Within 0.05 of a whole kilohertz the decimal is dropped: 12040 Hz gives "12 kHz", while 2500
    // Hz gives "2.5 kHz".
    if (std::abs (khz - std::round (khz)) < 0.05f)
        return integer (khz) + " kHz";

    return fixed (khz, 1) + " kHz";
}

juce::String makeDbString (float db)
{
    return fixed (db, 1) + " dB";
}

juce::String makeCutDbString (float amount)
{
    if (amount < offThreshold)
        return "Off";

    // Inverse of the square in parseCutDb: 0.25 shows "15.0 dB", and (15 / 30)^2 reads back as
    // 0.25.
    return fixed (30.0f * std::sqrt (amount), 1) + " dB";
}

juce::String makeBandGainString (float value, float scale)
{
    const float gainDb = value * scale;

    // Tested after scaling, so the band is in decibels whatever the scale, and tiny gains get no
    // sign.
    if (std::abs (gainDb) < 0.05f)
        return "0.0 dB";

    return (gainDb > 0.0f ? "+" : "") + fixed (gainDb, 1) + " dB";
}

juce::String makeQString (float q)
{
    return fixed (q, 2);
}

juce::String makeCleanupQString (float q)
{
    return "Q " + fixed (q, 2);
}

juce::String makeRatioString (float ratio)
{
    return fixed (ratio, 1) + ":1";
}

int ratioStepFor (float ratio) noexcept
{
    // The limits 6, 10 and 16 lie midway between neighbouring steps, and a tie goes up: 6.0 gives
    // 8. Ratios below 4 give 4 and those above 20 give 20.
    if (ratio < 6.0f)
        return 4;
    if (ratio < 10.0f)
        return 8;
    if (ratio < 16.0f)
        return 12;
    return 20;
}

juce::String makeRatioStepString (float ratio)
{
    return juce::String (ratioStepFor (ratio)) + ":1";
}

juce::String makePlainNumberString (float value)
{
    return fixed (value, 7);
}

juce::String makeSemitoneString (float semitones)
{
    return fixed (semitones, 1) + " st";
}

juce::String makeSignedSemitoneString (float semitones)
{
    // The band here is half a semitone, and inside it the text is a bare "0" without the unit.
    return signedOrZero (semitones, 0.5f, [&]
                         { return integer (semitones) + " st"; });
}
} // namespace Parameters
