#pragma once

#include "ui/displays/scope/ScopePanel.h"

#include <optional>

/** The readout a section's focus report puts over the scope for about a second and a half: how strongly it shows as
    the report ages, how its opacity trails that, and the texts and places of its parts. The drawing itself is
    ScopePanel::drawFocusReadout. */
namespace ScopeFocusReadout
{
/** The strength a report of that age (seconds) asks for: 0 at or before its time and after 1.5 s; rising as
    (age / 0.12)^2 to 1, holding until 1.15 s, then falling as 1 - ((age - 1.15) / 0.35)^2. */
float envelope (double age) noexcept;

/** Moves the opacity toward the target at 14 per second over the time since alphaTime (1/60 s on the first paint,
    alphaTime 0), the step held within 1/240..0.05 s, and stamps alphaTime with now. */
void follow (float& alpha, double& alphaTime, float target, double now) noexcept;

/** A cut-off as its tag writes it: "" for 0 Hz or less, "80 Hz" below 1 kHz, "1.50 kHz" below 10 kHz, "12.0 kHz". */
juce::String formatCutoff (float hz);

/** The text of a filter's tag: the report's label when it already names the filter or a unit ("hpf" or "lpf", "hz",
    "khz", in any case), else "HPF " or "LPF " and the cut-off. */
juce::String cutoffTagText (const juce::String& label, bool highPass, float hz);

/** The band a frequency-band report covers on a span up to fmax: its two values, or the value slot's centre and
    width when both values are 0 or less; nothing unless the band's low edge lies above 0 and below its high edge. */
struct Band
{
    float lo, hi;
};
std::optional<Band> bandOf (const ScopeFeed::FocusEvent&, float fmaxHz) noexcept;

/** The colour of a dynamics report's strip: orange for a label starting "PEAK" or "P ", teal for "LEVEL" or "L "
    (in any case), else halfway between. */
juce::Colour dynamicsStripColour (const juce::String& label);

/** The height of the gate's band along the plot's bottom: 0.24 of the plot's height, rounded, and 18 where
    that is under 19. */
int gateBandHeight (int plotHeight) noexcept;
} // namespace ScopeFocusReadout
