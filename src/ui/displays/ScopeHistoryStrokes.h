#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <vector>

/** The strokes of the scope's history traces (the Clean view's and the dynamics layer's), drawn by the scope itself
    instead of by the renderer's path stroking, which costs several times as much for a curve of a point every two
    pixels. A trace is the smooth curve through evenly spread points that ScopeDynamicsOverlay::addSmoothCurve makes,
    sampled at every pixel column. Each pixel takes, per stroke, the share of it within half the stroke's width of the
    curve (measured across the curve), so joints and ends are round; the strokes are laid over each other in the order
    given, trace after trace, into a layer at the context's pixel density that is drawn over the area at the end, only
    in the bands of columns that were drawn in. Message thread only. */
namespace ScopeHistoryStrokes
{
struct Stroke
{
    float width;
    juce::Colour colour; ///< with the stroke's alpha
};

/** Points at heights[0..count) (y, in the area's coordinates), spread evenly from x = left to left + width. */
struct Trace
{
    float left = 0.0f;
    float width = 0.0f;
    const float* heights = nullptr;
    int count = 0;
};

/** The height of the trace's curve at x (within left..left + width), on the cubic segment between the two points
    around it. */
float heightAt (const Trace&, float x) noexcept;

/** The layer and what a frame measures with, kept between frames, so that a frame allocates nothing once the area's
    size and pixel density are steady. */
class Layer
{
public:
    /** Starts laying strokes over the area at the context's pixel density. */
    void begin (juce::Graphics& g, juce::Rectangle<int> area);

    /** Lays the trace's strokes (at most eight), in that order, over what was laid since begin. Nothing for fewer
        than two points. */
    void stroke (const Trace&, const Stroke* strokes, size_t count);
    void stroke (const Trace& trace, std::initializer_list<Stroke> strokes) { stroke (trace, strokes.begin(), strokes.size()); }

    /** Draws what was laid since begin over the area. */
    void end (juce::Graphics& g);

private:
    juce::Rectangle<int> area;
    float scale = 1.0f;
    juce::Image image;
    std::vector<juce::Point<float>> vertices;   ///< the curve sampled at every column, in layer pixels
    std::vector<float> nearest;                 ///< per pixel, column by column, the squared distance to the curve
    std::vector<int> touchedTop, touchedBottom; ///< per column, the rows a trace measured (top > bottom: none)
    std::vector<juce::Rectangle<int>> bands;    ///< per band of columns, the pixels drawn in since begin
};
} // namespace ScopeHistoryStrokes
