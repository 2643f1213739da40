#pragma once

#include "ui/common/CoverageLevels.h"

#include <juce_graphics/juce_graphics.h>

#include <span>

/** Fills a rectangle with a colour as g.setColour (colour) and g.fillRect (area) do, the same pixels bit for bit, but
    blending each run of whole pixels four at a time in vector lanes (the rows of a rectangle eight at a time, the
    last few of a row in one masked step, where the processor has AVX2) where the renderer blends one pixel at a
    time: for the wide, tall, part-alpha fills of a glow that is most of their cost.

    On a premultiplied ARGB target of the software renderer, untransformed or scaled; anywhere else the rectangle is
    filled through g as before. g's fill is left as it was. */
namespace LanedColourFill
{
void fillRect (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

/** Fills pixel-wide columns (in increasing order, each once) from top down by height, as g.setColour (colour) and
    g.fillRect (Rectangle<float> (x, top, 1, height)) fill each, the same pixels bit for bit; where the target is a
    premultiplied ARGB image of the software renderer moved by whole pixels, the columns' rows are whole pixels and
    the clip is rectangles, each row's pixels at the columns are blended eight at a time (on processors with 256-bit
    lanes, rows of eight columns or more) where the renderer blends the columns one pixel at a time, allocating nothing. Anywhere else each column is filled through g. g's fill is left
    as it was. */
void fillColumns (juce::Graphics& g, std::span<const int> columns, float top, float height, juce::Colour colour);

/** Fills a rectangle with a gradient as g.setGradientFill (gradient) and g.fillRect (area) do, the same pixels bit
    for bit; where a linear gradient runs straight down the target each row is one colour, laid in vector lanes where
    the renderer works out and blends every pixel on its own, and a radial one's runs of full coverage are worked out and
    blended four pixels at a time (on processors with 256-bit lanes). A radial gradient under a scale, a turned transform or another target is filled through g as
    before. g's fill is left as it was. */
void fillRectWithGradient (juce::Graphics& g, juce::Rectangle<float> area, const juce::ColourGradient& gradient);

/** Lays a linear gradient over a region as the renderer's gradient filler lays it on a premultiplied ARGB image
    (EdgeTableFillers::renderGradient), from the table of `entries` colours made for it and the transform that places
    it on the target after its points, the same pixels bit for bit, where it runs straight down the target: each row
    one colour of the table, laid in vector lanes. Anywhere else it lays nothing and returns false. The region is one
    that takes the renderer's fillers: an edge table, a clip's rectangles or a FractionalRectangleWithin. */
template <class Region>
bool fillRegionWithVerticalGradient (const juce::Image::BitmapData& target, const Region& region, const juce::ColourGradient& placed,
                                     const juce::AffineTransform& transform, const juce::PixelARGB* colours, int entries);

/** Fills an edge table made in the target's pixels, moved on the target by whole pixels, with a colour within g's
    clip, as the renderer fills the table it makes of a path: clipped as its clip clips that table and laid with its
    solid colour filler, its runs blended in lanes as fillRect blends them. A table that lies within one of the clip's
    rectangles is laid as it is; otherwise a moved copy is clipped. On a premultiplied ARGB target of the software
    renderer only: anywhere else it draws nothing and returns false. g's fill is left as it was. */
bool fillEdgeTable (juce::Graphics& g, const juce::EdgeTable& table, juce::Point<int> offset, juce::Colour colour);

/** Lays the levels of edge tables made in the target's pixels, moved by whole pixels, with a colour, as fillEdgeTable
    lays the tables they were made of, where the clip leaves their rows whole: on a premultiplied ARGB target of the
    software renderer whose clip is rectangles, where each of their rows takes colour within one of the rectangles
    or beyond all of them (the rows of a clip's bands, side by side or apart, laid without a copy of the tables).
    Anywhere else, or for unusable levels, it draws nothing and returns false, and the tables are to be laid as they
    are. g's fill is left as it was. */
bool fillCoverageLevels (juce::Graphics& g, const CoverageLevels& levels, juce::Point<int> offset, juce::Colour colour);

/** Whether levels within those bounds on the target may be laid by fillCoverageLevels at all, before they are made:
    on a premultiplied ARGB target of the software renderer whose clip is rectangles, one of which at least reaches
    them. */
bool clipIsRectanglesReaching (juce::Graphics& g, juce::Rectangle<int> placedBounds);
} // namespace LanedColourFill
