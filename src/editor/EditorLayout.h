#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The editor's fixed arrangement, in content coordinates that start one rail width right of the editor's left edge.
    Nothing is laid out from the window size: the whole editor is scaled as one picture. */
namespace EditorLayout
{
/** The width of each wooden side rail; the content starts this far right of the editor's left edge. */
inline constexpr int railWidth = 26;
inline constexpr int editorWidth = 840;
inline constexpr int editorHeight = 1140;

struct DebugRect
{
    juce::String name;
    juce::Rectangle<int> area;
};

struct Rects
{
    juce::Rectangle<int> full, header, scope, sections, meterStrip;
    juce::Rectangle<int> input, clean, micPre, eq, deEsser, dynamics, tape, output;
    /** Every named area in field order. */
    std::vector<DebugRect> debugRects;
};

/** The layout: a header across the top, the scope under it on the left, the meter strip on the right and the eight
    panels in two columns of 278 px with a 12 px gap, four rows of 153 px with a 12 px gap. */
Rects makeRects();
} // namespace EditorLayout
