#include "ui/sections/EqSectionKnobs.h"

#include "parameters/ParameterIds.h"

#include <cmath>
#include <cstdio>

namespace EqSectionKnobs
{
namespace
{
using namespace ParameterIds;
using Kind = ScopePanel::OverlayKind;
using KnobMeta::plainScale;
using KnobMeta::zeroAndHalfTicks;

// The tone bands span ±12 dB, the cleanup reductions cut up to 30 dB.
constexpr double toneRangeDb = 12.0;
constexpr double deepestReductionDb = 30.0;

const std::array<KnobSpec, knobCount> specs { {
    { EqKnob::body, "BODY", "Body", body, EqJob::tone, zeroAndHalfTicks, true, true, ValueText::toneDecibels, Kind::eqBody, "Body - broad boost or cut for low-frequency warmth and weight. Its scope node can set the center frequency." },
    { EqKnob::clarity, "CLARITY", "Clarity", clarity, EqJob::tone, zeroAndHalfTicks, true, true, ValueText::toneDecibels, Kind::frequencyBand, "Clarity - broad boost or cut for presence and intelligibility. Its scope node can set the center frequency." },
    { EqKnob::air, "AIR", "Air", air, EqJob::tone, zeroAndHalfTicks, true, true, ValueText::toneDecibels, Kind::eqAirAndColour, "Air - broad boost or cut for top-end openness. Its scope node can set the center frequency." },
    { EqKnob::mud, "MUD", "Mud", mud, EqJob::cleanup, zeroAndHalfTicks, true, false, ValueText::reductionDecibels, Kind::frequencyBand, "Mud - dynamic low-mid reduction depth. Changing Amount does not move the MUD scope handle." },
    { EqKnob::box, "BOX", "Box", box, EqJob::cleanup, zeroAndHalfTicks, true, false, ValueText::reductionDecibels, Kind::frequencyBand, "Box - dynamic boxy-mid reduction depth. Changing Amount does not move the BOX scope handle." },
    { EqKnob::tune, "TUNE", "Tune", cleanupTune, EqJob::cleanup, plainScale, false, false, ValueText::signedPercent, Kind::frequencyBand, "Tune - shift the MUD and BOX cleanup centers together; drag their scope handles for independent placement." },
    { EqKnob::q, "Q", "Cleanup Q", cleanupQ, EqJob::cleanup, plainScale, false, false, ValueText::quality, Kind::frequencyBand, "Q - shared width of the two dynamic cleanup reductions." },
    { EqKnob::warmth, "WARMTH", "Warmth", eqColourWarmth, EqJob::colour, plainScale, false, false, ValueText::percent, Kind::eqAirAndColour, "Warm - guarded low-mid lift that backs away from plosives and excess mud." },
    { EqKnob::honey, "HONEY", "Honey", eqColourHoney, EqJob::colour, plainScale, false, false, ValueText::percent, Kind::eqAirAndColour, "Honey - dynamic vowel/body richness that backs off as boxiness builds." },
    { EqKnob::bite, "BITE", "Bite", eqColourBite, EqJob::colour, plainScale, false, false, ValueText::percent, Kind::eqAirAndColour, "Bite - forward presence with harshness protection." },
    { EqKnob::silk, "SILK", "Silk", eqColourSilk, EqJob::colour, plainScale, false, false, ValueText::percent, Kind::eqAirAndColour, "Silk - dynamic air sheen with sibilance and hiss protection." },
} };

/** The number with at most six significant digits and no trailing zeros: 12.5, -30, 0.333333. */
juce::String general (double number)
{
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
    const auto half = 0.5f / juce::jmax (q, 0.1f);
    const auto middle = std::sqrt (1.0f + half * half);
    return { centreHz * (middle - half), centreHz * (middle + half) };
}
} // namespace

const std::array<KnobSpec, knobCount>& all()
{
    return specs;
}

const KnobSpec& of (EqKnob knob)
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
            if (std::abs (db) < 0.05)
                return "0.0 dB";
            return plusOf (db) + juce::String (db, 1) + " dB";
        }
        case ValueText::reductionDecibels:
            return v < 0.001 ? juce::String ("Off") : juce::String (deepestReductionDb * std::sqrt (v), 1) + " dB";
        case ValueText::signedPercent:
            return std::abs (v) < 0.01 ? juce::String ("0") : plusOf (v) + general (100.0 * v) + "%";
        case ValueText::quality:
            return "Q " + juce::String (v, 2);
        case ValueText::percent:
            return v < 0.001 ? juce::String ("Off") : wholePercent (v);
    }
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
    return { word + " " + wholePercent (v), position };
}

juce::Range<float> bandOf (EqKnob knob, const ScopePanel::EqOverlayState& overlay, float cleanupQ)
{
    switch (knob)
    {
        case EqKnob::clarity: return bellAround (overlay.clarityHz, overlay.clarityQ);
        case EqKnob::mud: return bellAround (overlay.mudHz, cleanupQ);
        case EqKnob::box: return bellAround (overlay.boxHz, cleanupQ);
        case EqKnob::tune:
        case EqKnob::q: return bellAround (overlay.mudHz, cleanupQ).getUnionWith (bellAround (overlay.boxHz, cleanupQ));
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
