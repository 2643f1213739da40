#pragma once

#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/render/KeptPart.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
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

/** What a part of the view that stays with the plot and the view's alpha is painted for. */
struct PlotKey
{
    juce::Rectangle<int> plot;
    float alpha = 0.0f;

    bool operator== (const PlotKey&) const = default;
};

/** The reduction scale of de-room, de-noise and de-breath (its lines and labels), kept as a picture of the plot. */
using KeptScale = KeptPart<PlotKey>;

/** The still part of the reduction meter (its well, ticks and label), kept as a picture of the meter's box. */
struct MeterKey
{
    PlotKey plot;
    juce::String label;

    bool operator== (const MeterKey&) const = default;
};
using KeptMeter = KeptPart<MeterKey>;

/** The caption chip, which changes only with its text, its place and the view's alpha, kept as a picture of the
    chip's box. */
struct CaptionKey
{
    PlotKey plot;
    juce::String text;
    juce::Point<float> corner;

    bool operator== (const CaptionKey&) const = default;
};
using KeptCaption = KeptPart<CaptionKey>;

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

/** The history ring a tool's view traces (0 de-noise, 1 de-room, 3 de-click, 4 de-breath); -1 for the gate and none. */
int historyRingOf (int tool) noexcept;

/** What the Clean tool view draws from: two frames with the same look draw the same pixels there. Its history is the
    shown tool's ring, oldest first. */
struct Look
{
    int tool = 0;
    float gateThresholdDb = 0.0f;
    bool postOnly = false, breathMapInUse = false;
    std::int64_t breathMapTime = 0;
    int breathMapCount = 0, breathMapStatus = 0;
    float breathMapPeak = 0.0f;
    std::array<float, 6> smoothed {};
    float levelCopy = 0.0f, fade = 0.0f;
    std::array<float, 4> peaks {};
    int clickHits = 0;
    std::array<float, ScopeOverlayAnimation::historySize> history {};

    bool operator== (const Look&) const = default;
};

/** The look of the view as the overlay state stands; nothing while click marks are shown, which move with time. */
std::optional<Look> lookOf (const ScopeOverlayAnimation&);

/** The reduction meter's label: "GR" for the reducing tools, "ACT" for de-click, "WORK" for none. */
juce::String meterLabel (int tool);

/** Where entry i of a history ring of 256 values 0..1 lies (0 the oldest, at `next`; 255 the newest) on the line the
    history draws across `width` px from the plot's left edge, a value of 0 at the plot's top and 1 at its bottom. */
juce::Point<float> historyPoint (const std::array<float, ScopeOverlayAnimation::historySize>& ring, int next, juce::Rectangle<int> plot, float width, int i);

/** The caption chip's box for that text with its top-right corner at that corner, kept on the plot. */
juce::Rectangle<float> captionBox (juce::Rectangle<int> plot, const juce::String& text, juce::Point<float> corner);

/** The caption chip: the text in a dark rounded box at that corner (kept on the plot), at alpha a; nothing for an
    empty text. */
void drawCaptionChip (juce::Graphics&, juce::Rectangle<int> plot, const juce::String& text, juce::Point<float> corner, float a);

/** The caption chip as drawCaptionChip draws it, from the kept picture, painted first when the text, the place or
    the alpha changed. */
void drawKeptCaptionChip (juce::Graphics&, KeptCaption&, juce::Rectangle<int> plot, const juce::String& text, juce::Point<float> corner, float a);
} // namespace ScopeCleanView
