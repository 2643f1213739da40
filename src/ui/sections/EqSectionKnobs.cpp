/*
 * One constant table ties each EQ knob to its parameter, job, text rule and scope overlay, and the
 * functions around it turn a knob's value into display text, a scope report or a frequency band.
 * Rows are found by using the enum value as an index, so the table's order and EqKnob's order have
 * to agree. The text rule in a row steers both the knob's own text and the wording of its report,
 * while the band is worked out from the overlay state the caller passes in. No state is kept apart
 * from the table.
 */
#include "ui/sections/EqSectionKnobs.h"

#include "parameters/ParameterIds.h"

#include <cmath>
#include <cstdio>

namespace EqSectionKnobs
{
namespace
{
using namespace ParameterIds;
using Kind = ScopeFeed::OverlayKind;
using KnobMeta::plainScale;
using KnobMeta::zeroAndHalfTicks;

// The tone bands span ±12 dB, the cleanup reductions cut up to 30 dB.
constexpr double toneRangeDb = 12.0;
constexpr double deepestReductionDb = 30.0;

// Row n must describe the EqKnob whose value is n, because of() indexes without searching. A row
// moved on its own would hand a knob its neighbour's parameter, tooltip and text rule.
const std::array<EqKnobSpec, knobCount> specs { {
    { { "BODY", "Body", body, zeroAndHalfTicks, true, true, "Body - broad boost or cut for low-frequency warmth and weight. Its scope node can set the center frequency." }, EqKnob::body, EqJob::tone, ValueText::toneDecibels, Kind::eqBody },
    { { "CLARITY", "Clarity", clarity, zeroAndHalfTicks, true, true, "Clarity - broad boost or cut for presence and intelligibility. Its scope node can set the center frequency." }, EqKnob::clarity, EqJob::tone, ValueText::toneDecibels, Kind::frequencyBand },
    { { "AIR", "Air", air, zeroAndHalfTicks, true, true, "Air - broad boost or cut for top-end openness. Its scope node can set the center frequency." }, EqKnob::air, EqJob::tone, ValueText::toneDecibels, Kind::eqAirAndColour },
    { { "MUD", "Mud", mud, zeroAndHalfTicks, true, false, "Mud - dynamic low-mid reduction depth. Changing Amount does not move the MUD scope handle." }, EqKnob::mud, EqJob::cleanup, ValueText::reductionDecibels, Kind::frequencyBand },
    { { "BOX", "Box", box, zeroAndHalfTicks, true, false, "Box - dynamic boxy-mid reduction depth. Changing Amount does not move the BOX scope handle." }, EqKnob::box, EqJob::cleanup, ValueText::reductionDecibels, Kind::frequencyBand },
    { { "TUNE", "Tune", cleanupTune, plainScale, false, false, "Tune - shift the MUD and BOX cleanup centers together; drag their scope handles for independent placement." }, EqKnob::tune, EqJob::cleanup, ValueText::signedPercent, Kind::frequencyBand },
    { { "Q", "Cleanup Q", cleanupQ, plainScale, false, false, "Q - shared width of the two dynamic cleanup reductions." }, EqKnob::q, EqJob::cleanup, ValueText::quality, Kind::frequencyBand },
    { { "WARMTH", "Warmth", eqColourWarmth, plainScale, false, false, "Warm - guarded low-mid lift that backs away from plosives and excess mud." }, EqKnob::warmth, EqJob::colour, ValueText::percent, Kind::eqAirAndColour },
    { { "HONEY", "Honey", eqColourHoney, plainScale, false, false, "Honey - dynamic vowel/body richness that backs off as boxiness builds." }, EqKnob::honey, EqJob::colour, ValueText::percent, Kind::eqAirAndColour },
    { { "BITE", "Bite", eqColourBite, plainScale, false, false, "Bite - forward presence with harshness protection." }, EqKnob::bite, EqJob::colour, ValueText::percent, Kind::eqAirAndColour },
    { { "SILK", "Silk", eqColourSilk, plainScale, false, false, "Silk - dynamic air sheen with sibilance and hiss protection." }, EqKnob::silk, EqJob::colour, ValueText::percent, Kind::eqAirAndColour },
} };

/** The number with at most six significant digits and no trailing zeros: 12.5, -30, 0.333333. */
juce::String general (double number)
{
    // "%g" yields at most 13 characters for a finite double, such as -1.23457e-308, so 32 leave
    // ample room.
    char text[32];
    std::snprintf (text, sizeof (text), "%g", number);
    return text;
}

/** "+" for a positive number, nothing otherwise (a negative one brings its own sign). */
const char* plusOf (double number)
{
    return number > 0.0 ? "+" : "";
}

juce::String wholePercent (double v)
{
    return juce::String (std::lround (100.0 * v)) + "%";
}

/** A bell's half-power edges around its centre: f × (√(1 + 1/(4Q²)) ∓ 1/(2Q)). */
juce::Range<float> bellAround (float centreHz, float q)
{
    // This is 1/(2Q). The floor of 0.1 keeps a zero Q from dividing by zero and caps the result at
    // 5. For 1000 Hz and Q 1, half is 0.5 and middle about 1.118, so the band runs from 618 to
    // 1618 Hz.
    const auto half = 0.5f / juce::jmax (q, 0.1f);
    const auto middle = std::sqrt (1.0f + half * half);
    return { centreHz * (middle - half), centreHz * (middle + half) };
}
} // namespace

const std::array<EqKnobSpec, knobCount>& all()
{
    return specs;
}

// The index is not checked, so knob has to be one of the named enumerators.
const EqKnobSpec& of (EqKnob knob)
{
    return specs[(size_t) knob];
}

juce::String valueText (ValueText rule, double v)
{
    switch (rule)
    {
        case ValueText::toneDecibels:
        {
            const auto db = toneRangeDb * v;
            // Values this small would round to zero but still carry a sign: v = 0.004 is 0.048 dB
            // and would read "+0.0 dB".
            if (std::abs (db) < 0.05)
                return "0.0 dB";
            return plusOf (db) + juce::String (db, 1) + " dB";
        }
        case ValueText::reductionDecibels:
            // The depth follows the square root of v, so a quarter turn already gives half the
            // cut: 0.25 reads "15.0 dB". The "Off" test also catches negative values, so the root
            // never receives one.
            return v < 0.001 ? juce::String ("Off") : juce::String (deepestReductionDb * std::sqrt (v), 1) + " dB";
        case ValueText::signedPercent:
            return std::abs (v) < 0.01 ? juce::String ("0") : plusOf (v) + general (100.0 * v) + "%";
        case ValueText::quality:
            return "Q " + juce::String (v, 2);
        case ValueText::percent:
            return v < 0.001 ? juce::String ("Off") : wholePercent (v);
    }
    // Reached only by a value outside the enum; leaving out a default label lets the compiler warn
    // when a new rule has no case.
    return {};
}

ScopeReport scopeReport (EqKnob knob, double v, float position)
{
    const auto& knobRow = of (knob);
    const juce::String word (knobRow.caption);
    switch (knobRow.text)
    {
        case ValueText::toneDecibels:
        {
            // Unlike the knob's own text, the report signs a centred band: "BODY +0.0 dB".
            const auto db = toneRangeDb * v;
            return { word + " " + (db >= 0.0 ? "+" : "") + juce::String (db, 1) + " dB", position };
        }
        case ValueText::quality:
            return { word + " " + juce::String (v, 2), position };
        case ValueText::signedPercent: // Tune reports its own value, so a shift downwards reports 0.
            return { word + " " + wholePercent (v), (float) v };
        case ValueText::reductionDecibels:
        case ValueText::percent:
            break;
    }
    // Reductions are reported as a share of their range, not in decibels: MUD at 0.25 shows "15.0
    // dB" on the knob but "MUD 25%" here.
    return { word + " " + wholePercent (v), position };
}

juce::Range<float> bandOf (EqKnob knob, const ScopeFeed::EqOverlayState& overlay, float cleanupQ)
{
    switch (knob)
    {
        case EqKnob::clarity: return bellAround (overlay.clarityHz, overlay.clarityQ);
        case EqKnob::mud: return bellAround (overlay.mudHz, cleanupQ);
        case EqKnob::box: return bellAround (overlay.boxHz, cleanupQ);
        case EqKnob::tune:
        // The union takes the lower start and the higher end, so it holds in whichever order the
        // two centres lie, and it includes any gap between them. MUD at 300 Hz and BOX at 600 Hz
        // with Q 1 give about 185 to 971 Hz.
        case EqKnob::q: return bellAround (overlay.mudHz, cleanupQ).getUnionWith (bellAround (overlay.boxHz, cleanupQ));
        // The cases above are exactly the knobs whose rows carry Kind::frequencyBand. A row
        // changed to that kind needs a case there too, or its report names an empty band.
        case EqKnob::body:
        case EqKnob::air:
        case EqKnob::warmth:
        case EqKnob::honey:
        case EqKnob::bite:
        case EqKnob::silk: break;
    }
    return {};
}
} // namespace EqSectionKnobs
