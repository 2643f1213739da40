#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws a horizontal line from x0 to x1 at y in g's colour as g.drawLine (x0, y, x1, y, thickness) does, the same
    pixels bit for bit, without the path and the edge table the renderer fills for it (an edge table as tall as the
    clip, allocated, cleared, sorted and clipped at every line): the renderer outlines such a line as a rectangle
    with fractional top and bottom, which is laid here as that table would lay it.

    On the software renderer, untransformed or scaled, under a clip of rectangles, with a colour fill; anywhere else
    the line is drawn through g as before. */
namespace HorizontalLineFill
{
void drawLine (juce::Graphics& g, float x0, float x1, float y, float thickness);
} // namespace HorizontalLineFill
