#pragma once

#include "ui/displays/LevelBarsLayout.h"
#include "ui/displays/LevelBarsLook.h"
#include "ui/render/KeptPart.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

/** The layers of the level bars, each a function of the rectangles it takes, so that their geometry and colours can
    be checked as numbers. Message thread only (they draw text and read no state). */
namespace LevelBarsDrawing
{
/** The outlines paintWithinRounded clips a rounded rectangle's corners by, each rounded at its own corner alone (top
    left, top right, bottom left, bottom right). */
using CornerOutlines = std::array<juce::Path, 4>;

/** The corners' outlines, kept for the area and radius they were made for. */
using KeptCornerOutlines = KeptMade<std::pair<juce::Rectangle<float>, float>, CornerOutlines>;

/** A horizontal line: from x0 to x1 at y. */
struct Line
{
    float x0 = 0.0f, x1 = 0.0f, y = 0.0f;
    juce::Colour colour;
    float thickness = 1.0f;
};

void drawLines (juce::Graphics&, std::span<const Line>);

// Colours ------------------------------------------------------------------------------------------------------------

juce::Colour zoneTeal();
juce::Colour zoneOrange();
/** The peak marker's colour at or below 0 dB. */
juce::Colour markerOrange();
/** A bar's colour at a level: teal up to -18 dB, blending to orange at 0 dB and to red at +6 dB. */
juce::Colour zoneColour (float db);

// Scale --------------------------------------------------------------------------------------------------------------

/** A scale label: its text drawn in a 20 px high box, its shadow one pixel lower. */
struct ScaleLabel
{
    juce::String text;
    juce::Rectangle<int> box;
    juce::Colour colour;
};

/** The y of a scale mark over the bars area, moved 1.2 px inwards at -60 and +6 dB. */
float scaleY (float db, juce::Rectangle<float> barsArea);
/** Grid lines, ticks and their shadows of the 3 dB marks, then the half-step ticks, in drawing order. */
std::vector<Line> scaleLines (const LevelBarsLayout&, const LevelBarsLook&);
/** The labels of the major marks. */
std::vector<ScaleLabel> scaleLabels (const LevelBarsLayout&, const LevelBarsLook&);
/** The label of a level, its box kept within the label column. */
ScaleLabel scaleLabel (float db, const juce::String& text, juce::Colour colour, const LevelBarsLayout&);
void drawScaleLabel (juce::Graphics&, const ScaleLabel&);
/** The scale and the "L" and "R" letters at the foot of the bars. */
void drawScale (juce::Graphics&, const LevelBarsLayout&, const LevelBarsLook&);

// Lit column and peak marker -----------------------------------------------------------------------------------------

/** The lit column of one bar: drawn from the bottom of the bar (less 2 px) up to the level. */
void drawFillColumn (juce::Graphics&, juce::Rectangle<float> bar, const EffectiveLevels&);
/** Where the lit columns and the peak markers can draw (whole pixels, with a pixel to spare for smoothing); at
    least as large as what they draw, outside it paintLevels leaves every pixel as it was. */
juce::RectangleList<int> levelsArea (const LevelBarsLayout&, const std::array<EffectiveLevels, 2>&, const LevelBarsLook&);
/** The same for one bar (0 left, 1 right). */
juce::RectangleList<int> levelsArea (const LevelBarsLayout&, size_t bar, const EffectiveLevels&, const LevelBarsLook&);
/** Where a change of one bar's levels can change its pixels (whole pixels, a pixel to spare): its column and its
    marker where each of them moved, and its glow where it shows differently; empty where it draws the same. */
juce::RectangleList<int> changedArea (const LevelBarsLayout&, size_t bar, const EffectiveLevels& was, const EffectiveLevels& now, const LevelBarsLook&);
/** The marker's shadow, three glow lines and its core, in drawing order. */
std::array<Line, 5> peakMarkerLines (juce::Rectangle<float> barsArea, juce::Rectangle<float> bar, float peakDb, const LevelBarsLook&);
void drawPeakMarker (juce::Graphics&, juce::Rectangle<float> barsArea, juce::Rectangle<float> bar, float peakDb, const LevelBarsLook&);

// Surface ------------------------------------------------------------------------------------------------------------

/** The nine rail ticks of a track's inner rectangle, each followed by its light line, in drawing order. */
std::vector<Line> railTickLines (juce::Rectangle<float> inner);
/** One-pixel vertical lines at every step-th whole pixel column of an area, over its whole pixel rows. */
void drawColumnLines (juce::Graphics&, juce::Rectangle<float> area, int step, const std::function<juce::Colour (int x)>& colourOf);
/** The recessed track behind one bar. */
void drawTrack (juce::Graphics&, juce::Rectangle<float> bar, const LevelBarsLook&);
/** The fine texture of one bar (none when its inside is under 4 x 10 px). */
void drawBarTexture (juce::Graphics&, juce::Rectangle<float> bar);
/** The LED bed that darkens the well, downwards and at its sides. */
void drawLedBed (juce::Graphics&, const LevelBarsLayout&, const LevelBarsLook&);
/** The well's sheen, dust, 4 px hairlines and corner shades. */
void drawSheen (juce::Graphics&, const LevelBarsLayout&);
/** The glass highlight and streak and the two rim outlines. */
void drawGlass (juce::Graphics&, const LevelBarsLayout&, const LevelBarsLook&);

// Bloom --------------------------------------------------------------------------------------------------------------

/** The alphas of one bar's bloom: wide (0 when it is left out), tight, the white core strip and its top cap. */
struct BloomStrength
{
    float wide = 0.0f, tight = 0.0f, strip = 0.0f, cap = 0.0f;

    static BloomStrength of (const EffectiveLevels&, const LevelBarsLook&);
};

/** The colour that, laid once, shows what laying it at the look's two bloom opacities in turn shows. */
juce::Colour laidTwice (juce::Colour, const LevelBarsLook&);
/** Where one bar's glow can show differently at two levels (whole pixels, a pixel to spare): a fill whose colour
    changed, or that shows at one level only, where it lies at either; one whose top alone moved, the rows between its
    two tops. */
juce::RectangleList<int> bloomChange (const LevelBarsLayout&, size_t bar, const EffectiveLevels& was, const EffectiveLevels& now, const LevelBarsLook&);
/** One bar's glow, laid twice (the second time fainter) in one pass of colours from laidTwice. */
void drawBloom (juce::Graphics&, juce::Rectangle<float> bar, const EffectiveLevels&, const LevelBarsLook&);
/** Both bars' glow over the well, reaching 1 px beyond it (clipped to the well's outline widened by 1 px, its corners'
    outlines kept in those given). */
void paintBloom (juce::Graphics&, const LevelBarsLayout&, const std::array<EffectiveLevels, 2>&, const LevelBarsLook&,
                 KeptCornerOutlines* glowCorners = nullptr);

/** Runs paint clipped to a rounded rectangle. On whole pixels, its straight middle is clipped by rectangles and
    each corner by the outline apart, so that no clip is built over its whole height (an edge table allocated and
    cleared at every paint); corners that the clip leaves out are not painted, nor, where `reach` is given (whole
    pixels holding everything paint draws), corners that it does not reach. The corners' outlines come from those
    kept, where given, made only for a new area or radius. */
void paintWithinRounded (juce::Graphics&, juce::Rectangle<float> area, float radius, const std::function<void (juce::Graphics&)>& paint,
                         KeptCornerOutlines* keptCorners = nullptr, std::optional<juce::Rectangle<int>> reach = std::nullopt);
/** Where paintWithinRounded clips by the outline, in whole pixels: its four corners, or the whole area when it clips
    by the outline throughout. */
std::vector<juce::Rectangle<int>> outlineClippedAreas (juce::Rectangle<float> area, float radius);

// Layers in painting order -------------------------------------------------------------------------------------------
// What stays while the levels move (underneath, bed and top) is drawn once into images by the component; the lit
// columns, the markers and the bloom at every paint.

/** Debug label, scale, letters, tracks and outlines (clipped to the content). */
void paintUnderneath (juce::Graphics&, const LevelBarsLayout&, const LevelBarsLook&);
/** The lit columns and peak markers (clipped to the well, its corners' outlines kept in those given). */
void paintLevels (juce::Graphics&, const LevelBarsLayout&, const std::array<EffectiveLevels, 2>&, const LevelBarsLook&,
                  KeptCornerOutlines* wellCorners = nullptr);
/** The bars' texture, hairlines and LED bed (clipped to the well). */
void paintBed (juce::Graphics&, const LevelBarsLayout&, const LevelBarsLook&);
/** Sheen, dust, corners, the debug fills and the glass. */
void paintTop (juce::Graphics&, const LevelBarsLayout&, const LevelBarsLook&);
/** The area that paintBed and paintTop draw in. */
juce::Rectangle<int> surfaceArea (const LevelBarsLayout&);

/** Every layer painted directly, in order, as one paint of the bars (a plain well when the component is small). */
void paintAll (juce::Graphics&, const LevelBarsLayout&, const std::array<EffectiveLevels, 2>&, const LevelBarsLook&);
/** The plain well of a component too small for scale and bars. */
void paintPlainWell (juce::Graphics&, const LevelBarsLayout&);
} // namespace LevelBarsDrawing
