#pragma once

#include "ui/render/LayerGrid.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

/** The strokes of the scope's history traces (the Clean view's and the dynamics layer's), and the shaded areas
    between a trace and an edge of the area, drawn by the scope itself instead of by the renderer's path stroking and
    filling, which cost several times as much for a curve of a point every two pixels. A trace is the smooth curve through evenly spread points that ScopeDynamicsOverlay::addSmoothCurve makes,
    sampled at every pixel column. Each pixel takes, per stroke, the share of it within half the stroke's width of the
    curve (measured across the curve), so joints and ends are round; the strokes are laid over each other in the order
    given, trace after trace. The strokes are measured at the target's pixel density (LayerGrid) into a layer that is laid over the
    area at the end, only in the bands of columns that were drawn in; onto an image of our own (beginOnPixels) they
    are laid straight onto its pixels. An area takes,
    per pixel, the share of it on the area's side of the curve (the curve taken as straight across each pixel
    column) in the colour of a vertical gradient at the pixel's row, laid in turn with the strokes. Message thread
    only. */
namespace ScopeHistoryStrokes
{
/** An image whose rows strokes are laid onto directly, within rectangles, with nothing in between. */
struct PixelTarget
{
    juce::Image image;                              ///< the target
    juce::Point<int> origin;                        ///< where the layer's pixel (0, 0) lands on it
    const juce::RectangleList<int>* clip = nullptr; ///< the rectangles laid within, in the target's pixels, within it
};

struct Stroke
{
    float width;
    juce::Colour colour; ///< with the stroke's alpha
};

/** Points at heights[0..count) (y, in the area's coordinates), spread evenly from x = left to left + width. A run of
    a longer trace's points draws the same curve but for its first and last segments, whose ends stand in for the
    points beyond them. */
struct Trace
{
    float left = 0.0f;
    float width = 0.0f;
    const float* heights = nullptr;
    int count = 0;
};

/** Which edge of the area an area fill reaches from the curve. */
enum class Edge
{
    top,
    bottom
};

/** How far from the curve a stroke of that width reaches, in pixels at that density: no stroke covers a pixel whose
    centre is further away. */
inline float reachOf (float width, float scale) noexcept
{
    return 0.5f * width * scale + 0.5f;
}

/** The height of the trace's curve at x (within left..left + width), on the cubic segment between the two points
    around it. */
float heightAt (const Trace&, float x) noexcept;

/** The least and greatest height the trace's curve takes over segment j (from point j to j + 1), or a little beyond:
    those of the segment's Bezier points, between which the curve stays. */
juce::Range<float> heightsOfSegment (const Trace&, int j) noexcept;

/** heightAt for many x along one trace: the cubic of the segment last sampled is kept, so that samples column by
    column along the trace work out each segment's cubic once rather than at every column. Every sample is what
    heightAt gives, wherever the samples start. */
class CurveSampler
{
public:
    explicit CurveSampler (const Trace&) noexcept;

    float heightAt (float x) noexcept
    {
        const auto n = trace.count;
        const auto u = juce::jlimit (0.0f, (float) (n - 1), (x - trace.left) * pointsPerX);
        const auto j = std::min ((int) u, n - 2);
        if (j != segment)
            keepSegment (j);
        const auto t = u - (float) j;
        return c0 + t * (c1 + t * (c2 + t * c3));
    }

private:
    /** Works out and keeps the cubic of segment j. */
    void keepSegment (int j) noexcept;

    const Trace& trace;
    float pointsPerX;
    int segment = -1;                     ///< the segment whose cubic is kept
    float c0 = 0, c1 = 0, c2 = 0, c3 = 0; ///< its height as c0 + t (c1 + t (c2 + t c3)) for t from 0 to 1
};

/** The layer and what a frame measures with, kept between frames, so that a frame allocates nothing once the area's
    size and pixel density are steady. */
class Layer
{
public:
    /** Starts laying strokes over the area at the context's pixel density. Only the columns the context's clip
        reaches are laid: a paint of a part of the area costs only that part. Until end, the context's clip,
        transform and opacity stay as they are. */
    void begin (juce::Graphics& g, juce::Rectangle<int> area);

    /** Lays the trace's strokes, in that order, over what was laid since begin. Nothing for fewer
        than two points. */
    void stroke (const Trace&, const Stroke* strokes, size_t count);
    void stroke (const Trace& trace, std::initializer_list<Stroke> strokes) { stroke (trace, strokes.begin(), strokes.size()); }

    /** Lays the area between the trace's curve and the area's edge, shaded from `atTop` at the area's top to
        `atBottom` at its bottom, over what was laid since begin. Nothing for fewer than two points. Laid onto an
        image's pixels, the whole rows that a few neighbouring columns share, where nothing was laid into the layer
        yet, go straight onto it a row at a time. */
    void fill (const Trace&, Edge, juce::Colour atTop, juce::Colour atBottom);

    /** Draws what was laid since begin over the area. */
    void end (juce::Graphics& g);

    /** Starts laying strokes straight onto the pixels of an ARGB image on the grid (a layer on it lies where the image
        does), in its columns first..last, every row of them: nothing goes through a context or into the layer, so
        nothing is allocated once the grid's size is steady. Until endOnPixels, the image stays as it is but for
        what is laid. */
    void beginOnPixels (const juce::Image& pixels, const LayerGrid& onGrid, int first, int last);
    void endOnPixels() { direct.reset(); }

private:
    /** Where the curve crosses a column, the column's share of its width within the trace and the rows it crosses. */
    struct Crossing
    {
        float leftY, rightY, share;
        int firstCrossed, lastCrossed;
    };

    /** Pixels of an image: the first row's first and the bytes from one row to the next. */
    struct Canvas
    {
        juce::uint8* pixels = nullptr;
        int lineStride = 0;
    };

    LayerGrid grid;                      ///< the area and where the layer lies
    int layerColumns = 0, layerRows = 0; ///< the grid's size, for which the scratch below is sized
    juce::Image image;                   ///< the layer: made once laid through a context
    Canvas layerCanvas;
    std::optional<PixelTarget> direct;          ///< from begin to end, where the context takes pixels laid onto it
    Canvas targetCanvas;                        ///< the direct target's
    std::vector<int> rowsInClip;                ///< per layer column, the rows of it the direct target's clip takes
    std::vector<juce::Range<int>> rowsClipped;  ///< per layer column, from the first to the last row the direct target's clip takes
    bool clipTakesAll = false;                  ///< whether that is every row of every column the clip reaches
    std::vector<juce::Point<float>> vertices;   ///< the curve sampled at every column, in layer pixels
    int firstColumn = 0, lastColumn = -1;       ///< the layer columns the clip reaches since begin
    int stride = 0;                             ///< cells per column in `nearest`: the rows, rounded up to whole fours
    std::vector<float> nearest;                 ///< per pixel, column by column, the squared distance to the curve
    std::vector<int> touchedTop, touchedBottom; ///< per column, the rows a trace measured (top > bottom: none)
    std::vector<juce::Rectangle<int>> bands;    ///< per band of columns, the pixels drawn in since begin
    std::vector<juce::PixelARGB> shades;        ///< an area's colour per layer row
    std::vector<Crossing> columnsCrossed;       ///< an area's curve per column
    std::vector<juce::Range<int>> sharedRows;   ///< per run of a few columns, the rows of an area laid straight onto the target
    std::vector<std::pair<int, int>> rowEvents; ///< the rows where a run's shared rows start or end, with the run, in order
    std::vector<juce::uint64> sharing;          ///< a bit per run of columns: whether it shares the rows being laid
    std::vector<juce::Range<int>> runs;         ///< the layer columns of neighbouring runs of columns that share a stretch of rows
    /** What a trace's strokes leave on a clear pixel, per step of distance from the curve, for the strokes and
        density it was worked out for: the few last used are kept, as a frame draws the same strokes as the last. */
    struct Look
    {
        std::vector<Stroke> strokes;
        float scale = 0.0f;
        std::vector<juce::PixelARGB> composites;
    };
    static constexpr size_t keptLooks = 8;
    std::vector<Look> looks;
    size_t nextLook = 0;            ///< the kept look replaced next once all are in use
    juce::RectangleList<int> drawn; ///< where end lays the layer, in its pixels, none overlapping

    /** The trace's horizontal extent in layer pixels. */
    std::pair<float, float> columnsOf (const Trace&) const noexcept;
    /** The composites of the strokes at the layer's density, over steps 0..lastStep. */
    const std::vector<juce::PixelARGB>& compositesOf (const Stroke* strokes, size_t count, int lastStep);
    /** Whether the layer column is laid straight onto the target: its rows lie wholly within the target's clip. */
    bool isDirect (int column) const noexcept { return direct.has_value() && rowsInClip[(size_t) column] == layerRows; }
    /** The column's pixels from the area's top row down, on the target or in the layer. */
    Canvas columnOf (int column) const noexcept;
    /** Counts rows top..bottom of the column as drawn in since begin. */
    void markDrawn (int column, int top, int bottom);
    /** Lays the shared rows of an area onto the target, in the area's shades. */
    void layShared();
    /** Starts on the grid, within the layer's columns first..last, laying straight onto the target where it takes
        them; the layer is made for a context (`throughContext`), whose clip may send columns into it. */
    void start (const LayerGrid& onGrid, int first, int last, std::optional<PixelTarget> target, bool throughContext);
    juce::RectangleList<int> pixelsClip; ///< beginOnPixels's columns, as a clip of the image
};
} // namespace ScopeHistoryStrokes
