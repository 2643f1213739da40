#pragma once

#include "ui/common/PictureCache.h"
#include "ui/displays/ScopeOverlayAnimation.h"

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

/** The reduction scale of de-room, de-noise and de-breath (its lines and labels), which stays while the plot's size
    and the view's alpha stay, kept as a picture of the plot. */
struct KeptScale
{
    std::optional<float> alpha; ///< the view's alpha the picture was painted at
    PictureCache picture;
    int builds = 0; ///< how often the picture was painted
};

/** The caption chip, which changes only with its text, its place and the view's alpha, kept as a picture of the
    chip's box. */
struct KeptCaption
{
    juce::String text;
    juce::Rectangle<int> plot;
    juce::Point<float> corner;
    std::optional<float> alpha; ///< the view's alpha the picture was painted at
    juce::Rectangle<int> box;   ///< the whole pixels the chip touches, in the plot's coordinates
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

/** A history ring of 256 values 0..1, oldest first from `next`, as a smooth line across `width` px from the plot's
    left edge, 0 at its top and 1 at its bottom: 255 cubic segments through the points. */
juce::Path historyTrace (const std::array<float, ScopeOverlayAnimation::historySize>& ring, int next, juce::Rectangle<int> plot, float width);

/** The caption chip's box for that text at that corner, kept on the plot. */
juce::Rectangle<float> captionBox (juce::Rectangle<int> plot, const juce::String& text, juce::Point<float> corner);

/** The caption chip: the text in a dark rounded box at that corner (kept on the plot), at alpha a; nothing for an
    empty text. */
void drawCaptionChip (juce::Graphics&, juce::Rectangle<int> plot, const juce::String& text, juce::Point<float> corner, float a);

/** The caption chip as drawCaptionChip draws it, from the kept picture, painted first when the text, the place or
    the alpha changed. */
void drawKeptCaptionChip (juce::Graphics&, KeptCaption&, juce::Rectangle<int> plot, const juce::String& text, juce::Point<float> corner, float a);
} // namespace ScopeCleanView
