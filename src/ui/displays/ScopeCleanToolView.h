#pragma once

#include "ui/common/PictureCache.h"
#include "ui/displays/ScopeOverlayAnimation.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** The parts of the Clean tool view (ScopePanel::drawCleanToolView) that are worth naming: the tools, their texts,
    where the gate's threshold stands, the history trace and the caption chip. */
namespace ScopeCleanView
{
enum Tool : int
{
    gate = 1,
    deRoom = 2,
    deNoise = 3,
    deClick = 4,
    deBreath = 5
};

/** The reduction scale of de-room, de-noise and de-breath (its lines and labels), which stays while the plot's size
    and the view's alpha stay, kept as a picture of the plot. */
struct KeptScale
{
    std::optional<float> alpha; ///< the view's alpha the picture was painted at
    PictureCache picture;
    int builds = 0; ///< how often the picture was painted
};

/** Where the gate's threshold line stands: 12 px below the plot's top for 0 dB, 12 px above its bottom for -80 dB
    and below. */
float gateLineY (juce::Rectangle<int> plot, float thresholdDb) noexcept;

/** "GATE " with "GR 1.2 dB" once the reduction (dB, 0 or negative) passes 2 % of 40 dB, else "OPEN", then
    "  ·  THR " and the threshold as given (not held to -80) with " dB". */
juce::String gateCaption (float reductionDb, float thresholdDb);

/** "DEBREATH" with " [A] n=.. st=../.. pk=0.000 t=.." while a breath map is in use, " [RT]" otherwise; the reduction
    with one decimal follows when shown. */
juce::String deBreathCaption (const ScopeOverlayAnimation::CleanView&, const juce::String& reduction);

/** "DECLICK", with "  hits: n" when clicks were repaired. */
juce::String deClickCaption (int hits);

/** The reduction meter's label: "GR" for the reducing tools, "ACT" for de-click, "WORK" for none. */
juce::String meterLabel (int tool);

/** A history ring of 256 values 0..1, oldest first from `next`, as a smooth line across `width` px from the plot's
    left edge, 0 at its top and 1 at its bottom: 255 cubic segments through the points. */
juce::Path historyTrace (const std::array<float, ScopeOverlayAnimation::historySize>& ring, int next, juce::Rectangle<int> plot, float width);

/** The caption chip: the text in a dark rounded box at that corner (kept on the plot), at alpha a; nothing for an
    empty text. */
void drawCaptionChip (juce::Graphics&, juce::Rectangle<int> plot, const juce::String& text, juce::Point<float> corner, float a);
} // namespace ScopeCleanView
