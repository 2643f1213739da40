#pragma once

#include "ui/widgets/KnobSpec.h"
#include "ui/widgets/ScopeFeed.h"

#include <array>

/** The EQ panel's three jobs, as the job selector's item ids. */
enum class EqJob
{
    tone = 1,
    cleanup = 2,
    colour = 3
};

/** The EQ panel's knobs, in the order it binds them. */
enum class EqKnob
{
    body,
    clarity,
    air,
    mud,
    box,
    tune,
    q,
    warmth,
    honey,
    bite,
    silk
};

/** What each EQ knob binds, shows and tells the scope. */
namespace EqSectionKnobs
{
/** How a knob writes its value. */
enum class ValueText
{
    toneDecibels,      ///< -1..1 as ±12 dB: "+3.0 dB", "0.0 dB" within 0.05 dB of the centre
    reductionDecibels, ///< 0..1 as a cut of up to 30 dB: "15.0 dB", "Off" below 0.001
    signedPercent,     ///< -1..1: "+12.5%", "-30%", "0" within 0.01 of the centre
    quality,           ///< "Q 1.00"
    percent            ///< 0..1: "50%", "Off" below 0.001
};

/** An EQ knob: what every panel's knob carries (its value text left to the rule), the job that shows it, the rule
    of its value text and the overlay its scope report drives. */
struct EqKnobSpec : KnobSpec
{
    EqKnob knob;
    EqJob job;
    ValueText text;
    ScopeFeed::OverlayKind kind;
};

inline constexpr int knobCount = 11;

/** The eleven knobs in binding order. */
const std::array<EqKnobSpec, knobCount>& all();

const EqKnobSpec& of (EqKnob knob);

/** The knob's value text for the plain value v. */
juce::String valueText (ValueText rule, double v);

/** What a turned knob tells the scope: its label and the value the report carries (not yet limited to 0..1). */
struct ScopeReport
{
    juce::String label;
    float value = 0.0f;
};

/** The report of the knob at the plain value v, which lies at position (0..1) of its range. */
ScopeReport scopeReport (EqKnob knob, double v, float position);

/** The band in Hz the knob's report names, so that the scope shows where it works: Clarity's bell between its
    half-power edges; MUD and BOX their cleanup centres, as wide as the cleanup Q makes them; TUNE and Q, which move
    both, the span from MUD's low edge to BOX's high edge. Empty for the knobs whose report draws no band. */
juce::Range<float> bandOf (EqKnob knob, const ScopeFeed::EqOverlayState& overlay, float cleanupQ);
} // namespace EqSectionKnobs
